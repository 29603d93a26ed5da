// The scanner-event registration tool: registers the main program for scanner-button events and ends.
// It has no window.

#include "hook/still_image_registration.h"

#include "platform/process_protection.h"
#include "platform/registry.h"
#include "platform/still_image.h"

int main()
{
    vl::protectProcess();
    const vl::Registry registry;
    vl::StillImage stillImage(registry);
    vl::RegistrerIt(registry, stillImage);
    return 0;
}

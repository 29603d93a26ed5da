// Scanner backends end their reader threads with pthread_cancel after switching them to asynchronous
// cancellation. A thread killed that way in the middle of malloc or free leaves the heap's lock held,
// and the next thread that frees memory waits for it forever: a scan that never ends after Cancel or
// after its last page. The program defines pthread_setcanceltype itself (exported, so that the backends
// loaded at run time bind to it) and keeps every thread's cancellation deferred: a reader is then
// cancelled at its next cancellation point, the pipe write or device read it spends its time in.
#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int /*type*/, int* oldType)
{
    using Real = int (*)(int, int*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real ? real(PTHREAD_CANCEL_DEFERRED, oldType) : 0;
}

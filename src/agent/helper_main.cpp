#include "transfer_helper.h"

#include "platform/process_protection.h"

#include <QCoreApplication>

#include <unistd.h>

// The agent's transfer helper program: started by the agent for its checks and downloads, it talks
// to the agent over its standard input and output and ends when the agent closes them.
int main(int argc, char** argv)
{
    vl::protectProcess();
    // The event loop of every wait needs an application; no window, no display.
    QCoreApplication app(argc, argv);
    // The answers go out on a copy of the standard output; the output itself becomes the error
    // output, so that nothing a library prints can get in between two answers.
    const int answers = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    vl::TransferHelper helper(STDIN_FILENO, answers);
    return helper.serve();
}

#include "frame/program_services.h"

#include "base/app_context.h"
#include "service/form_client.h"
#include "service/http_client.h"
#include "transfer/ftp_client.h"

namespace vl {

ProgramServices::ProgramServices(AppContext& ctx)
    : m_scanner(std::make_unique<twain::TwainComponent>(twain::vlApplicationIdentity(ctx.install.makerName)))
{
    // A test may have given the context clients of its own already.
    if (!ctx.httpClient) ctx.httpClient = std::make_shared<HttpClient>();
    if (!ctx.loginClient) ctx.loginClient = std::make_shared<FormClient>();
    if (!ctx.newFtpConnection) ctx.newFtpConnection = makeFtpClient;
    m_scanner->setProtocolLog(ctx.protocolLog);
}

} // namespace vl

// install.cfg: whatever it holds, the installation values are single lines and the service's base
// address ends with "/".
#include "fuzz_check.h"
#include "scratch_folder.h"

#include "platform/install_config.h"
#include "platform/protector.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    // The returned path is dropped because load is given the folder, so this write must come
    // before it; each input replaces the last one's file.
    fuzz::scratchFile(QStringLiteral("install.cfg"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // Static, so one protector and one key path serve every input the process runs.
    static const Protector protector(fuzz::scratchFolder() + QStringLiteral("machine.key"));
    const InstallConfig config = InstallConfig::load(fuzz::scratchFolder(), protector);
    for (const QString* value : {&config.serviceBaseUrl, &config.serviceSiteName, &config.updateFtpPassword,
                                 &config.updatePublicKey, &config.serviceCode})
        FUZZ_CHECK(!value->contains(QLatin1Char('\n')) && !value->contains(QLatin1Char('\r')));
    // An empty address passes too; otherwise "a/b/" holds and "a/b" stops the target.
    FUZZ_CHECK(config.serviceBaseUrl.isEmpty() || config.serviceBaseUrl.endsWith(QLatin1Char('/')));
    return 0;
}

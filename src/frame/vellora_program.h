#pragma once

#include "gui/picture_store.h"
#include "frame/program_services.h"
#include "frame/start_request.h"

#include "platform/messenger.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vl {

struct AppContext;
class TfMain;
class TfSplash;
class WavePlayers;

// The first instance of the main program: its windows, its message endpoint and the start-up
// sequence behind the splash window. main() runs one; a test may run one in its own process.
class VelloraProgram final {
public:
    explicit VelloraProgram(AppContext& ctx);
    ~VelloraProgram();
    VelloraProgram(const VelloraProgram&) = delete;
    VelloraProgram& operator=(const VelloraProgram&) = delete;

    // From Event::ProgramStarted to acting on the start request; `arguments` excludes the program's path. Errors
    // that the steps do not handle themselves leave here.
    void start(const QStringList& arguments);

    // The five splash steps in their order; tests may replace them before start().
    std::vector<std::function<void()>> splashSteps;
    // Run once the windows exist, before the splash phase: the pages register their routines here.
    std::vector<std::function<void(TfMain&)>> windowSetup;

    TfMain& mainWindow() { return *m_main; }
    ProgramServices& services() { return m_services; }
    StartRequest startRequest() const { return m_startRequest; }
    const PictureStore& pictures() const { return m_pictures; }

private:
    void createWindows();
    void runSplashPhase();
    void showMainWindow();
    void actOnStartRequest();

    AppContext& m_ctx;
    ProgramServices m_services;  // before the windows that use them
    PictureStore m_pictures;
    std::unique_ptr<TfMain> m_main;
    Messenger m_messenger;
    WavePlayers* m_sounds = nullptr;
    QPointer<TfSplash> m_splashToClose;
    StartRequest m_startRequest = StartRequest::None;
};

} // namespace vl

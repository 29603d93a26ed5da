#pragma once

namespace vl {

// The numbered events of the journal. The numbers are shared with the service and with the agent:
// never renumber. Codes 15, 16, 48–57 and 64–66 are not used.
enum class Event : int {
    ProgramStarted = 1,              // the main program starts (first instance, before any window)
    MainWindowClosed = 2,            // the main window closes
    NewTributeChosen = 3,            // Start page: New Tribute, the default folder exists
    ObituaryChosen = 4,              // New Tribute page: a document file chosen for attachment
    PhotosChosen = 5,                // New Tribute page: photo files chosen for attachment
    NewTributeCancel = 6,            // New Tribute page: Cancel
    NewTributeNext = 7,              // New Tribute page: Next, after the project record was saved
    ScanStarted = 8,                 // scan page: a scan starts (scanner library loaded)
    ScannedImageArrived = 9,         // a scanned image arrives from the source (every image)
    AttachmentOrScanDeleted = 10,    // an attachment or a scan was deleted
    ScanBack = 11,                   // scan page: Back
    ScanNext = 12,                   // scan page: Next, after the contact e-mail addresses were asked
    UploadBack = 13,                 // Upload page: Back
    AgreementAccepted = 14,          // Finish: the client agreement was accepted and saved
    UploadStarted = 17,              // Finish: the project upload starts
    UploadSucceeded = 18,            // Finish: the project upload succeeded
    UploadFailed = 19,               // Finish: the project upload failed
    UploadFinished = 20,             // Finish: recorded right after 18
    BurnChosen = 21,                 // Start page: Burn DVDs
    CompletedClosedBurn = 22,        // completed-tributes page closed in burn mode
    ProjectListLoaded = 23,          // the list of completed projects was loaded and is not empty
    ProjectListEmpty = 24,           // the list of completed projects is empty or could not be loaded
    DvdDownloadStarted = 25,         // download of a completed DVD file starts
    DvdDownloaded = 26,              // download of a completed DVD file succeeded (program or agent)
    DvdDownloadFailed = 27,          // download of a completed DVD file failed (program or agent)
    BurnStarted = 28,                // burning of a downloaded DVD file starts
    ArtworkDownloadStarted = 29,     // download of a completed artwork file starts
    ArtworkDownloaded = 30,          // download of a completed artwork file succeeded (program or agent)
    ArtworkDownloadFailed = 31,      // download of a completed artwork file failed (program or agent)
    PrintStarted = 32,               // printing of a downloaded artwork file starts
    OptionsChosen = 33,              // Options chosen (on any page)
    SettingsSaved = 34,              // settings dialog: OK, settings saved
    SettingsCancelled = 35,          // settings dialog: Cancel
    ScanSourceChanged = 36,          // settings dialog: a different scanner source was chosen
    ShowSourceOn = 37,               // settings dialog: "Display the TWAIN source" switched on
    ShowSourceOff = 38,              // settings dialog: "Display the TWAIN source" switched off
    UseScanDpiOn = 39,               // settings dialog: "Use Scan DPI" switched on
    UseScanDpiOff = 40,              // settings dialog: "Use Scan DPI" switched off
    TestScanAccepted = 41,           // settings dialog: test scan, the resolution was accepted
    TestScanRefused = 42,            // settings dialog: test scan, the resolution was refused
    UpdateDownloadStarted = 43,      // update download starts
    UpdateStarted = 44,              // update downloaded, updater started
    UpdateDownloadFailed = 45,       // update download failed
    PrintChosen = 46,                // Start page: Print Artwork
    CompletedClosedPrint = 47,       // completed-tributes page closed in print mode
    OrderSuppliesChosen = 58,        // Start page: Order Supplies
    SuppliesCancel = 59,             // supplies page: Cancel
    SuppliesNext = 60,               // supplies page: Next to the order page
    OrderBack = 61,                  // order page: Back
    OrderSubmitted = 62,             // order submitted
    OrderFailed = 63,                // order submission failed with an error
    ThemeFileDownloaded = 67,        // agent: a theme file was downloaded
    ThemeFileDownloadFailed = 68,    // agent: a theme file download failed
};

} // namespace vl

#pragma once

#include "base/event_codes.h"

namespace vl {

// The Download page's two modes: they differ in the visible action button and in the journal's codes.
enum class CompletedMode { Burn, Print };

struct CompletedModeEvents {
    Event opened;
    Event closed;
    Event downloadStarted;
    Event downloaded;
    Event downloadFailed;
};

constexpr CompletedModeEvents eventsOf(CompletedMode mode)
{
    if (mode == CompletedMode::Burn)
        return {Event::BurnChosen, Event::CompletedClosedBurn, Event::DvdDownloadStarted, Event::DvdDownloaded,
                Event::DvdDownloadFailed};
    return {Event::PrintChosen, Event::CompletedClosedPrint, Event::ArtworkDownloadStarted, Event::ArtworkDownloaded,
            Event::ArtworkDownloadFailed};
}

} // namespace vl

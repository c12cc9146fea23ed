#pragma once
// A full-screen app on a fake screen over a fake session, with helpers to
// type, to receive lines as the core hands them over, and to draw.
#include "TuiTestSupport.h"
#include "cli/tui/FakeScreen.h"
#include "cli/tui/TuiApp.h"

namespace tuitest {

struct cAppFixture {
    explicit cAppFixture(int rows = 8, int cols = 60, size_t maxCharacters = cLineStore::kMaxCharacters)
        : screen(rows, cols), session(maxCharacters), app(screen) {
        app.Attach(session);
    }

    void Type(const std::string& script) {
        for (const cKey& k : Keys(script)) app.OnKey(k);
    }
    // A line from the zone: into the store, then the view is told, as the
    // core does it.
    void Receive(const std::string& text, uint16_t kind = 2, uint32_t colour = 0x00FFFFFF) {
        session.lines.Add(String(), 0, text, colour, kind);
        app.AppendText(text, colour, kind, true);
    }
    void Players(const std::vector<std::pair<std::string, uint16_t>>& players, const std::string& own = "Me",
                 uint16_t ownFreq = 0) {
        for (const auto& [name, freq] : players) {
            app.ListAddPlayer(name, freq, false);
            session.names.push_back(name);
        }
        app.ListSetOwnPlayer(own, ownFreq);
        session.own = own;
    }
    std::string Frame() {
        app.Draw();
        return screen.Text();
    }
    std::string Row(int r) {
        app.Draw();
        return screen.Row(r);
    }
    std::string Input() const { return app.Input().Text().str(); }

    cFakeScreen screen;
    cFakeSession session;
    cTuiApp app;
};

}  // namespace tuitest

#pragma once
// Owns the terminal while the full-screen client runs: ncurses started in
// the modes the client needs, bracketed paste switched on, and the terminal
// given back as it was on every way out: the destructor, exit(), and the
// fatal signals (a crash must not leave the user's shell in raw mode).
#include <memory>
#include <string>

class cTerminal {
public:
    // nullptr (and error set) when this is no terminal ncurses can drive.
    static std::unique_ptr<cTerminal> Open(std::string& error);
    ~cTerminal();
    cTerminal(const cTerminal&) = delete;
    cTerminal& operator=(const cTerminal&) = delete;

    // The terminal's size changed: ncurses learns the new one.
    void Resized();

private:
    cTerminal() = default;
};

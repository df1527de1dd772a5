// The process on Windows. The programs are built for the window subsystem, so a double click
// opens no console; started from a console they attach to it to print there.
// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <SDL.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/native_files.h"
#include "platform/program/process.h"

namespace korvane {

namespace {

// A handle that leads somewhere: a file, a pipe or a console the starter gave us.
bool leads_somewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Runs on a thread of its own, which the system starts for the event.
void quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

BOOL WINAPI console_break(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    quit();
    // The system ends a process that returns from a close event; the window's quit ends it first.
    if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}

// Ctrl+Break in the window comes as the Cancel virtual key, which SDL has no key of its own for
// (it reports the scan code's key, Scroll Lock or Num Lock): it is caught here, before SDL.
void SDLCALL break_key(void*, void*, unsigned int message, Uint64 key, Sint64) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && key == VK_CANCEL) quit();
}

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_text(std::filesystem::path(words[i])));
    LocalFree(words);
    return arguments;
}

void prepare_standard_streams() {
    // Handles given by the starter (a redirection, a pipe) are kept; else the parent's console,
    // when there is one, is the one to print on.
    const bool output = leads_somewhere(STD_OUTPUT_HANDLE);
    const bool error = leads_somewhere(STD_ERROR_HANDLE);
    if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) std::freopen("CONOUT$", "w", stdout);
        if (!error) std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // SDL's own entry point is not used: the programs start at main.
    SDL_SetMainReady();
}

void end_on_break() {
    SetConsoleCtrlHandler(console_break, TRUE);
    SDL_SetWindowsMessageHook(break_key, nullptr);
}

}  // namespace korvane

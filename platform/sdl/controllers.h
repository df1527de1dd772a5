// The window's game controllers: SDL's game controller API (its mapping database, with any
// mappings of SDL_GAMECONTROLLERCONFIG), hot plugging, and a virtual controller for key scripts.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

#include "platform/script/controller.h"

namespace korvane {

class SdlControllers {
  public:
    explicit SdlControllers(const ButtonMap& map) : keys_(map) {}
    ~SdlControllers() { close(); }
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Starts SDL's controllers; a system without them plays on with the keyboard alone.
    void open();
    void close();
    // Takes one of SDL's events; true when it was a controller's.
    bool handle(const SDL_Event& event);

    // The script's own controller, attached at its first use: its moves reach the game through
    // SDL's events like a real controller's.
    void press_virtual(int button, bool down);
    void move_virtual_stick(float x, float y);

  private:
    void add(int device_index);
    bool attach_virtual();

    ControllerKeys keys_;
    std::vector<SDL_GameController*> open_;
    SDL_Joystick* virtual_ = nullptr;
    bool started_ = false;
};

}  // namespace korvane

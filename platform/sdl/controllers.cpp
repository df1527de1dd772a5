// Controller events of the window as PC keys.
#include "platform/sdl/controllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr float axis_range = 32767.0f;

}  // namespace

void SdlControllers::open() {
    if (started_) return;
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // The controllers there at the start are announced as added, like those plugged in later.
}

void SdlControllers::close() {
    for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
    open_.clear();
    if (virtual_ != nullptr) {
        SDL_JoystickClose(virtual_);
        virtual_ = nullptr;
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void SdlControllers::add(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (SDL_GameControllerFromInstanceID(id) != nullptr) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(device_index)) {
        open_.push_back(controller);
    }
}

bool SdlControllers::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            add(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            keys_.controller_gone(event.cdevice.which);
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
            if (gone != nullptr) {
                std::erase(open_, gone);
                SDL_GameControllerClose(gone);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            keys_.button(event.cbutton.which, event.cbutton.button,
                         event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                keys_.axis(event.caxis.which, PadAxis::left_x, event.caxis.value / axis_range);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                keys_.axis(event.caxis.which, PadAxis::left_y, event.caxis.value / axis_range);
            }
            return true;
        default:
            return false;
    }
}

// A virtual joystick of the game controller kind gets its mapping from its buttons and axes, so
// SDL reports it as a game controller.
bool SdlControllers::attach_virtual() {
    if (virtual_ != nullptr) return true;
    open();
    if (!started_) return false;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "Korvane script controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;
    virtual_ = SDL_JoystickOpen(index);
    // Opened now, not when its arrival is announced, so the script's first press is not lost.
    add(index);
    return virtual_ != nullptr;
}

void SdlControllers::press_virtual(int button, bool down) {
    if (!attach_virtual()) return;
    SDL_JoystickSetVirtualButton(virtual_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
}

void SdlControllers::move_virtual_stick(float x, float y) {
    if (!attach_virtual()) return;
    const auto position = [](float value) {
        return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * axis_range));
    };
    SDL_JoystickSetVirtualAxis(virtual_, SDL_CONTROLLER_AXIS_LEFTX, position(x));
    SDL_JoystickSetVirtualAxis(virtual_, SDL_CONTROLLER_AXIS_LEFTY, position(y));
    SDL_JoystickUpdate();
}

}  // namespace korvane

// What the page's script (library.js) does for the browser backend. The waits hand the browser
// its turn through Asyncify and come back into the program when they are over.
#pragma once

extern "C" {
// Whether there is a page to show the game on (false under Node).
int web_has_page();
// The canvas's size in device pixels, the picture's size there.
void web_canvas_size(int* width, int* height);
// The canvas changed size (or went full screen) and wants the picture again.
int web_wants_present();
// Puts width x height RGBA pixels onto the canvas; `frames` finished frames have been shown.
void web_present(const void* pixels, int width, int height, double frames);
// The next key event the page caught: 0 when there is none, else 1 (down), 2 (up) or 3 (Alt+S, a
// screenshot), with the event's code and key texts and its modifiers (bit 0 Shift, 1 Ctrl, 2 Alt,
// 3 Num Lock). A gamepad's and the on-screen controls' events come the same way: 4 and 5 a
// gamepad button (its name as code) down and up, 6 a stick axis ("leftx", "lefty") with its
// position as key, 7 and 8 a key of the game (its key script name as code) down and up from an
// on-screen control, 9 a gamepad gone, 10 Ctrl+Break (the end); for a gamepad, modifiers is its
// number.
int web_next_key(char* code, int code_size, char* key, int key_size, int* modifiers);
// The program is ending with this status: the page says so and offers a fresh start.
void web_ended(int status);
// Milliseconds of the page's clock (performance.now()).
double web_now();
// Waits for the first animation frame at or after this page time; returns that frame's time.
double web_wait_frame(double not_before);
// Gives the browser its turn, for about this many milliseconds at most, ending early at a key.
void web_wait_key(double milliseconds);
// Waits until this page time without ending early.
void web_wait_until(double page_time);
// A short rest: the browser's turn, back as soon as it has had it.
void web_rest();
// Plays a tone of this frequency and length right after the tones already queued; returns the
// page time at which the tone ends, or a negative number when the page has no sound (yet).
double web_tone(double frequency, double seconds);
// A screenshot was saved at this path of the virtual file system: the page offers it as a download.
void web_shot_saved(const char* path);
// How the recording under way took a world the page loaded (web_use_world).
void web_world_taken(int taken);
// The local date and time: year, month (1-12), day, and seconds since midnight.
void web_local_time(int* year, int* month, int* day, double* seconds);
}

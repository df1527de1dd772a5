// The intro program's one flow: identification screen, logo animation, chime and notice.
#pragma once

namespace korvane {

void run_intro();

}  // namespace korvane

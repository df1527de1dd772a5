// The one machine object that the platform services share.
#include "platform/machine.h"

namespace korvane {

Machine& machine() {
    static Machine the_machine;
    return the_machine;
}

}  // namespace korvane

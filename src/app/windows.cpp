#include "app/windows.h"

namespace app {

void registerWindows()
{
}

} // namespace app

#pragma once
// A command's result as the window's message: empty when done, else the refusal's text.
#include <QString>

namespace testing_support {

template <class R>
QString refusalText(const R &result)
{
    return result ? QString() : result.message();
}

} // namespace testing_support

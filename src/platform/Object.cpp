/*
 * Builds the message for a failed Ref access and throws it, telling a destroyed target from an
 * empty reference.
 */
#include "platform/Object.h"

namespace platform::detail {

void ThrowDeadReference(std::string_view typeName, bool hadTarget) {
    std::string message = hadTarget ? "A Ref<" : "An empty Ref<";
    message.append(typeName).append(hadTarget ? "> was used after its target was destroyed" : "> was used");
    throw DeadReferenceError(message);
}

}  // namespace platform::detail

#include "platform/widgets/Widget.h"

namespace rescue {
namespace {
// Shared by every world: a change in one only costs the others a rebuild.
uint64_t g_generation = 1;
}  // namespace

uint64_t Widget::generation() { return g_generation; }
void Widget::Touch() { ++g_generation; }

}  // namespace rescue

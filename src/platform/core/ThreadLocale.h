#pragma once
#include <locale.h>

namespace rescue {

// Keeps this thread on the "C" locale while it lives, whatever the process's locale does. The
// window system sets the process's locale for a moment while it starts (for its input method);
// a worker reading or writing numbers meanwhile would otherwise see decimal commas.
class CLocaleOnThisThread {
 public:
  CLocaleOnThisThread() : locale_(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~CLocaleOnThisThread() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  CLocaleOnThisThread(const CLocaleOnThisThread&) = delete;
  CLocaleOnThisThread& operator=(const CLocaleOnThisThread&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace rescue

// The HTML body page and the mailing test page the program is built with.
#include "torvane/compose/fallback_pages.h"

namespace torvane::compose {

std::unique_ptr<ComposeHtmlBody> MakeHtmlBodyPage() { return std::make_unique<CDlgComposeHtmlSource>(); }
std::unique_ptr<ComposeTestPage> MakeTestPage() { return std::make_unique<CDlgComposeTestTarget>(); }

}  // namespace torvane::compose

// The desktop's ways to answer the store-review prompt, which on a phone the
// player answers in the store's own dialog: the script line
// `review rate|decline|later` and the window key R (rate, only while a prompt shows). Each hands the
// answer to the prompt's listener through PluginReview::deliver.
//
//   plugin::installReviewDesktopControls();  // at launch, before the script is read
#pragma once

namespace plugin {

void installReviewDesktopControls();

}  // namespace plugin

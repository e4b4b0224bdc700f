// What the browser's page shows of the program (window.orvo, kept by the page's shell): the
// command running, each frame drawn, a shot's picture ready, the command's exit code. Outside a
// page (node) the calls do nothing.
//   1. WebPage::Running();                 // main has begun
//   2. WebPage::FrameDrawn();              // after each frame drawn on the canvas
//   3. WebPage::Exited(code);              // the command has ended; nothing is printed after
#pragma once

namespace Orvo::App::WebPage {

void Running();
void FrameDrawn();
void ShotReady();
void Exited(int code);

}  // namespace Orvo::App::WebPage

/*
 * Runs the painters one after another on a single worker thread, which Wait joins unless it
 * already has been.
 */
#include "shell/art_ahead.h"

#include <stop_token>
#include <utility>

ArtAhead::ArtAhead(std::vector<Painter> painters)
    : worker_([painters = std::move(painters)](std::stop_token stop) {
          for (Painter paint : painters) {
              if (stop.stop_requested()) return;
              paint();
          }
      }) {}

void ArtAhead::Wait() {
    if (worker_.joinable()) worker_.join();
}

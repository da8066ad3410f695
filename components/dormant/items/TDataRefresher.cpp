#include "dormant/items/TDataRefresher.h"

namespace {
constexpr int kInitialSleepTime = 20;
}

TDataRefresher::TDataRefresher(QObject* owner)
    : QObject(owner), thread_(std::make_unique<TRefreshThread>(kInitialSleepTime, tpNormal)) {}

TDataRefresher::~TDataRefresher() = default;  // the thread stops before it is freed

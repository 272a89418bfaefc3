// AdsVideoListener: the rewarded-video events the ad manager passes to one
// listener (the home hub while it is on stage), on the main thread.
//
//   class GameScene : public eng::Layer, public dialogListener, public AdsVideoListener { ... };
#pragma once

class AdsVideoListener {
public:
    virtual void onAdsVideoReady() = 0;
    virtual void onAdsVideoStarted() = 0;
    virtual void onAdsVideoReward() = 0;
    virtual void onAdsVideoClosed() = 0;

protected:
    ~AdsVideoListener() = default;
};

// One load of a configuration file into the data model, held back from the devices until the
// whole file has been read: the items only fill their instance buffers, and the downloads and
// the application's events that act on devices wait in order until Commit. A load that is
// dropped before Commit puts every buffer, Loaded flag and StoreUserValue back as they were,
// so that the data model still shows what the devices hold.
#pragma once

#include <QDomElement>

#include <functional>
#include <set>
#include <utility>
#include <vector>

class TMsBaseData;
class TMsDevice;

namespace ConfigFile {

class TConfigLoad {
 public:
  explicit TConfigLoad(const std::vector<TMsDevice*>& devices);
  ~TConfigLoad();
  TConfigLoad(const TConfigLoad&) = delete;
  TConfigLoad& operator=(const TConfigLoad&) = delete;

  // The item's buffer of the device's selected instance goes to the device at Commit, once,
  // whatever the number of file instances loaded into that instance.
  void Download(TMsBaseData& item);
  // An event of the application, raised at Commit with the instance selected.
  void Raise(TMsDevice& device, int instance, std::function<void()> event);

  // Carries out the downloads and events in the order they came; false at the first failed
  // download (the download has reported its error). Nothing is put back afterwards.
  bool Commit();

 private:
  struct Saved {
    TMsBaseData* item;
    int instance;
    std::vector<uint8_t> buffer;
    bool loaded;
  };
  struct Step {
    TMsDevice* device;
    int instance;
    TMsBaseData* item;           // a download, or
    std::function<void()> event; // an event
  };
  void Restore();

  std::vector<Saved> saved_;
  std::vector<std::pair<TMsDevice*, bool>> storeUserValue_;
  std::vector<Step> steps_;
  std::set<std::pair<TMsBaseData*, int>> downloads_;
  bool committed_ = false;
};

}  // namespace ConfigFile

// One load of a configuration file into the data model, held back from the devices until the
// whole file has been read. While the load runs, every device type of it is in its
// file-reading state, so that values set by the reader or by the application's handlers only
// fill the instance buffers; the downloads and the application's events that act on devices
// wait in order until Commit. A load dropped before Commit puts every buffer, Loaded flag,
// StoreUserValue, DataLoaded and selected instance back as they were: the data model still shows
// what the devices hold, and no device has been written.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <cstdint>

#include "data/DataModelTypes.h"

class TMsBaseData;
class TMsDevice;

namespace qyl::configfile {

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

  // Ends the file-reading state, downloads what handlers changed in buffers that the file did
  // not load, then carries out the downloads and events in the order they came. False at the
  // first failed download (which has reported its error); nothing is put back afterwards. The
  // list's OnLoadProgress tells where each device type's run of steps begins and ends.
  bool Commit();

 private:
  struct SavedBuffer {
    TMsBaseData* item;
    int instance;
    std::vector<uint8_t> buffer;
    bool loaded;
  };
  struct SavedDevice {
    TMsDevice* device;
    bool storeUserValue;
    bool dataLoaded;
    bool readingFromFile;
    int selected;
  };
  struct Step {
    TMsDevice* device;
    int instance;
    TMsBaseData* item;            // a download, or
    std::function<void()> event;  // an event
  };
  static void ReportProgress(TMsDevice* device, TLoadProgress progress);
  void Restore();
  void EndReading();
  std::vector<Step> ChangedByHandlers();

  std::vector<SavedBuffer> buffers_;
  std::vector<SavedDevice> devices_;
  std::vector<Step> steps_;
  std::set<std::pair<TMsBaseData*, int>> downloads_;
  bool committed_ = false;
  bool reading_ = true;
};

}  // namespace qyl::configfile

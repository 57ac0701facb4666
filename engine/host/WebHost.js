// The page's data folder in IndexedDB (linked into the page with --pre-js; WebHost.cpp calls it):
// mounted and loaded before the game starts, and saved back after every change to it.
// Module.bpChanges counts the changes to the folder, Module.bpChangesSaved how many of them the
// last finished save holds (the page's tests wait for the two to meet).
Module["bpChanges"] = 0;
Module["bpChangesSaved"] = 0;
Module["bpMountDataFolder"] = function(folder) {
  FS.mkdirTree(folder);
  var mount = FS.mount(IDBFS, {}, folder).mount;
  var saving = false;
  var again = false;
  // One save at a time; a change during a save is saved by one more save right after it.
  function save() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    var covering = Module["bpChanges"];
    FS.syncfs(false, function(error) {
      saving = false;
      if (error) console.log("saves: cannot write the data folder to IndexedDB: " + error);
      else Module["bpChangesSaved"] = covering;
      if (again) {
        again = false;
        save();
      }
    });
  }
  // Every write, rename or removal inside the folder asks for a save once the frame that made
  // it has ended (the store's flush writes and syncs within one frame).
  var queued = false;
  var loading = true;  // the load itself writes every file it brings back
  function changed(node) {
    if (loading || !node || node.mount !== mount) return;
    Module["bpChanges"]++;
    if (queued) return;
    queued = true;
    setTimeout(function() {
      queued = false;
      save();
    }, 0);
  }
  var write = MEMFS.stream_ops.write;
  MEMFS.stream_ops.write = function(stream) {
    var written = write.apply(this, arguments);
    changed(stream.node);
    return written;
  };
  var dirOps = MEMFS.ops_table.dir.node;
  ["rename", "unlink", "rmdir"].forEach(function(name) {
    var original = dirOps[name];
    dirOps[name] = function(parent) {
      var answer = original.apply(this, arguments);
      changed(parent);
      return answer;
    };
  });
  FS.syncfs(true, function(error) {
    loading = false;
    if (error) console.log("saves: cannot read the data folder from IndexedDB: " + error);
    Module["_bp_web_data_loaded"]();
  });
};

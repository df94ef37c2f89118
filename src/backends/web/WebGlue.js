// WebGlue: the page side of the web backend, run before the game's module starts.
//
// - The save folder (/save) lives on IndexedDB: it is loaded before main() runs, and every
//   change of the save file is copied back (wfSyncSave, one copy at a time, with a
//   follow-up when another change came in meanwhile). A save is durable once its copy is
//   done; Module.wfSave says how far it got (tests wait for `idle`).
// - One tab of the page owns the save at a time. A tab takes the Web Lock "wrinklefree-save"
//   before it loads the save; a second tab asks the owner over a BroadcastChannel to hand
//   over, the owner pauses (its save points run), copies its last save, stops and lets go,
//   and only then does the new tab load. So two tabs never write over each other's progress
//   with an older copy. Without Web Locks (a page on plain http from another machine) the
//   channel alone carries the handover.
// - Leaving the page (pagehide) pauses the game, which saves.
// - The engine's log lines go to the console at their own level.
(function () {
    'use strict';
    var lockName = 'wrinklefree-save';
    var save = (Module.wfSave = {
        loaded: false,
        syncing: false,
        again: false,
        idle: true,
        syncs: 0,
        failures: 0,
        yielded: false,
        waiters: [],
    });
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
    var releaseLock = null;
    var running = false;
    var yieldWanted = false;

    // A step of the start on the browser's timeline (backends/web/WebTiming.h).
    function mark(step) {
        if (typeof performance !== 'undefined' && performance.mark) performance.mark(step);
    }

    if (!Module.print) Module.print = function (line) { console.log(line); };
    if (!Module.printErr)
        Module.printErr = function (line) {
            if (/^\[error\]|^Aborted|^exception/.test(line)) console.error(line);
            else if (/^\[warning\]/.test(line)) console.warn(line);
            else console.log(line);
        };

    // Copies the save folder into IndexedDB; `then` runs once a copy begun after this call is done.
    Module.wfSyncSave = function (then) {
        if (then) save.waiters.push(then);
        else if (save.yielded || !save.loaded) return;
        if (save.syncing) {
            save.again = true;
            return;
        }
        save.syncing = true;
        save.idle = false;
        FS.syncfs(false, function (err) {
            save.syncing = false;
            if (err) {
                save.failures++;
                console.warn('save: the copy into IndexedDB failed (' + err + '); progress lasts until the page closes');
            } else {
                save.syncs++;
            }
            if (save.again) {
                save.again = false;
                Module.wfSyncSave();
                return;
            }
            save.idle = true;
            var waiting = save.waiters;
            save.waiters = [];
            waiting.forEach(function (f) { f(); });
        });
    };

    function letGo() {
        save.yielded = true;
        if (channel) channel.postMessage({ type: 'released' });
        if (releaseLock) releaseLock();
        releaseLock = null;
        if (typeof Module.onYielded === 'function') Module.onYielded();
    }

    // The game has paused and saved for another tab: copy, then let go of the save.
    Module.wfYielded = function () {
        save.yielded = true;
        Module.wfSyncSave(letGo);
    };

    function handOver() {
        if (save.yielded) return;
        if (!running) {
            yieldWanted = true; // as soon as the game runs
            return;
        }
        if (!Module._wf_web_yield()) Module.wfYielded();
    }

    if (channel)
        channel.onmessage = function (e) {
            if (!e.data || e.data.type !== 'handover' || save.yielded) return;
            if (!navigator.locks) channel.postMessage({ type: 'yielding' });
            handOver();
        };

    function hold(then) {
        return new Promise(function (resolve) {
            releaseLock = resolve;
            then();
        });
    }

    function acquire(then) {
        if (navigator.locks && navigator.locks.request) {
            navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
                if (lock) return hold(then);
                if (typeof Module.onWaitingForOtherTab === 'function') Module.onWaitingForOtherTab();
                if (channel) channel.postMessage({ type: 'handover' });
                navigator.locks.request(lockName, function () { return hold(then); });
            });
            return;
        }
        if (!channel) return then();
        // Ask; a tab that owns the save answers at once and again once it has let go.
        var owner = false;
        var started = false;
        function start() {
            if (started) return;
            started = true;
            channel.removeEventListener('message', listen);
            then();
        }
        function listen(e) {
            if (!e.data) return;
            if (e.data.type === 'yielding') {
                owner = true;
                if (typeof Module.onWaitingForOtherTab === 'function') Module.onWaitingForOtherTab();
                setTimeout(start, 5000);
            } else if (e.data.type === 'released') {
                start();
            }
        }
        channel.addEventListener('message', listen);
        channel.postMessage({ type: 'handover' });
        setTimeout(function () { if (!owner) start(); }, 200);
    }

    Module.preRun = [].concat(Module.preRun || []);
    Module.preRun.push(function () {
        mark('wf-wasm');
        FS.mkdir('/save');
        FS.mount(IDBFS, {}, '/save');
        addRunDependency('wf-save');
        acquire(function () {
            FS.syncfs(true, function (err) {
                if (err) console.warn('save: IndexedDB cannot be read (' + err + '); progress lasts until the page closes');
                save.loaded = true;
                mark('wf-save');
                removeRunDependency('wf-save');
            });
        });
    });
    Module.postRun = [].concat(Module.postRun || []);
    Module.postRun.push(function () {
        running = true;
        if (yieldWanted) handOver();
    });

    window.addEventListener('pagehide', function () {
        if (running && !save.yielded) Module._wf_web_page_hide();
    });
})();

// The page's side of the program: its options from the address, the canvas, the output, sound
// after the first tap and the saves kept in IndexedDB.
(function () {
  var query = new URLSearchParams(window.location.search);
  // Options of the page itself; the folders are the page's own.
  var pageOnly = { fast: 1, log: 1, assets: 1, 'data-dir': 1, headless: 1 };
  var switches = { plan: 1, offline: 1, 'no-vibrator': 1, 'ad-reward-after-hidden': 1 };
  var args = ['--assets', '/assets', '--data-dir', '/data'];
  query.forEach(function (value, key) {
    if (pageOnly[key]) return;
    if (switches[key]) {
      if (value !== '0') args.push('--' + key);
    } else {
      args.push('--' + key, value);
    }
  });
  var on = function (key) { return query.has(key) && query.get(key) !== '0'; };

  // A portrait canvas: the whole window when it stands upright, else 9:16 fitting its height;
  // the render target has the canvas's size in device pixels.
  var canvas = document.getElementById('canvas');
  var fit = function () {
    var w = window.innerWidth, h = window.innerHeight;
    if (w > h * 9 / 16) w = Math.floor(h * 9 / 16);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    return [w, h];
  };
  var size = fit();
  var ratio = window.devicePixelRatio || 1;
  if (!query.has('size')) {
    args.push('--size', Math.round(size[0] * ratio) + 'x' + Math.round(size[1] * ratio));
  }
  if (!query.has('dpi')) args.push('--dpi', String(Math.round(96 * ratio)));
  window.addEventListener('resize', fit);

  var out = document.getElementById('stdout');
  var showOutput = on('log');
  if (showOutput) out.hidden = false;
  Module.print = function (line) {
    console.log(line);
    if (showOutput) out.textContent += line + '\n';
    if (line.indexOf('web: first frame') === 0) document.getElementById('status').hidden = true;
  };
  Module.printErr = function (line) { console.warn(line); };
  Module.setStatus = function (text) {
    if (text) document.getElementById('status').textContent = text;
  };

  Module.arguments = args;
  Module.canvas = canvas;
  Module.pelloraFast = on('fast');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Browsers start sound only after a gesture: resume the audio on the first tap or key.
  var resumeSound = function () {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, { capture: true });
  });

  // Saves: the data folder lives in IndexedDB. It is read before the program starts and written
  // back shortly after each file there is written, renamed or removed.
  var syncing = false, again = false, timer = 0;
  Module.pelloraSaved = true;
  var sync = function () {
    timer = 0;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('web: saving to IndexedDB failed: ' + err);
      if (again) { again = false; sync(); return; }
      Module.pelloraSaved = true;
    });
  };
  var changed = function () {
    Module.pelloraSaved = false;
    if (!timer) timer = setTimeout(sync, 100);
  };
  var inData = function (path) { return typeof path === 'string' && path.indexOf('/data/') === 0; };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('pellora-saves');
    FS.syncfs(true, function (err) {
      if (err) console.warn('web: reading the saves from IndexedDB failed: ' + err);
      removeRunDependency('pellora-saves');
    });
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && inData(stream.path);
      var result = close.apply(this, arguments);
      if (written) changed();
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (inData(from) || inData(to)) changed();
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      if (inData(path)) changed();
      return result;
    };
  });
  window.addEventListener('pagehide', function () { if (!Module.pelloraSaved) sync(); });
})();

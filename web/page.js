// The page's script: it only carries texts into the engine and the engine's bitmap, texts and
// faults back to the page. Every drawing rule lives in the engine (WebAssembly).
'use strict';

(function () {
  const boxIds = ['EditA1', 'EditA2', 'EditB1', 'EditB2', 'EditC1', 'EditC2',
                  'EditX1', 'EditX2', 'EditY1', 'EditY2'];
  const $ = (id) => document.getElementById(id);
  const boxes = boxIds.map($);
  const formulaBoxes = [$('EditF1'), $('EditF2')];
  const formulaMessages = [$('MessageF1'), $('MessageF2')];
  const canvas = $('Image1');
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const trueImageBox = $('TrueImage');
  const gridBox = $('Grid');
  const menu = $('PictureMenu');
  const errorBox = $('ErrorBox');
  let engine = null;
  let drawn = false;
  let ended = false;
  let lastDraw = null; // how long the last Draw took, in ms: in the engine, and until shown
  let pendingFault = null; // the error box's text of a Draw made during a gesture

  // The bitmap onto the canvas, pixel for pixel, straight from the engine's memory.
  function showBitmap() {
    const width = engine._nt_width();
    const height = engine._nt_height();
    const at = engine._nt_rgba();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      scalePicture();
    }
    const rgba = new Uint8ClampedArray(engine.HEAPU8.buffer, at, width * height * 4);
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    const description = engine.UTF8ToString(engine._nt_description());
    canvas.setAttribute('aria-label', description);
    canvas.textContent = description;
  }

  // One bitmap pixel on a whole number of device pixels: the largest that the screen's density
  // allows, at least one.
  function scalePicture() {
    showOnDevicePixels(Math.max(1, Math.floor((window.devicePixelRatio || 1) + 1e-6)));
  }

  // The picture at `factor` device pixels per bitmap pixel, its corner on the first whole device
  // pixel inside its frame and all of it inside the frame. The canvas is laid out one CSS pixel
  // per device pixel and shrunk by the density in a transform, which is exact, then moved onto
  // the device pixel. The browsers round that move differently: Firefox rounds a transformed
  // box's laid-out place to a device pixel before translating it, so the move must be laid out
  // (margins); Chromium lays out in 64ths of a CSS pixel, which at densities such as 1.25 or 1.5
  // cannot hold it and then rounds, so there the move is a translation. The margins are kept
  // when the layout holds them exactly.
  function showOnDevicePixels(factor) {
    const ratio = window.devicePixelRatio || 1;
    const frame = canvas.parentElement;
    const width = canvas.width * factor;
    const height = canvas.height * factor;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.transform = ratio === 1 ? '' : `scale(${1 / ratio})`;
    canvas.style.margin = '0px';
    canvas.style.translate = '';
    const onPage = (left, top) => ({ x: (left + window.scrollX) * ratio, y: (top + window.scrollY) * ratio });
    const f = frame.getBoundingClientRect();
    const inside = onPage(f.left + frame.clientLeft, f.top + frame.clientTop);
    const rest = (device) => Math.max(0, Math.ceil(device - 1e-3) - device);
    const shift = { x: rest(inside.x), y: rest(inside.y) };
    frame.style.width = Math.ceil((width + shift.x) / ratio - 1e-6) + 'px';
    frame.style.height = Math.ceil((height + shift.y) / ratio - 1e-6) + 'px';
    if (shift.x === 0 && shift.y === 0) return;
    canvas.style.marginLeft = shift.x / ratio + 'px';
    canvas.style.marginTop = shift.y / ratio + 'px';
    const c = canvas.getBoundingClientRect();
    const at = onPage(c.left, c.top);
    if (Math.abs(at.x - inside.x - shift.x) < 1e-3 && Math.abs(at.y - inside.y - shift.y) < 1e-3) return;
    canvas.style.margin = '0px';
    canvas.style.translate = `${shift.x / ratio}px ${shift.y / ratio}px`;
  }

  function watchDensity() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { scalePicture(); watchDensity(); }, { once: true });
  }

  // Each box's text as UTF-16 units, exactly as typed. False when the engine has no room for
  // one (its buffer is null).
  function passText(buffer, i, text) {
    const at = buffer(i, text.length);
    if (!at) return false;
    const units = new Uint16Array(engine.HEAPU8.buffer, at, text.length);
    for (let k = 0; k < text.length; ++k) units[k] = text.charCodeAt(k);
    return true;
  }
  function passTexts() {
    return boxes.every((box, i) => passText(engine._nt_text_buffer, i, box.value)) &&
      formulaBoxes.every((box, i) => passText(engine._nt_formula_buffer, i, box.value));
  }

  // What is wrong with a formula, below its box while it is typed.
  function showFormulaMessage(i) {
    if (!engine) return;
    const box = formulaBoxes[i];
    const text = passText(engine._nt_formula_buffer, i, box.value)
      ? engine.UTF8ToString(engine._nt_formula_message(i)) : '';
    formulaMessages[i].textContent = text;
    box.setAttribute('aria-invalid', String(text !== ''));
  }

  // The examples, from the engine's list: each sets the formulas, the triangle and the window,
  // and draws.
  function listExamples() {
    const list = $('Examples');
    list.textContent = '';
    const count = engine._nt_example_count();
    for (let e = 0; e < count; ++e) {
      const text = (part) => engine.UTF8ToString(engine._nt_example_text(e, part));
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text(0);
      button.addEventListener('click', () => {
        if (!engine || ended) return;
        boxes.forEach((box, i) => { box.value = text(i + 1); });
        formulaBoxes.forEach((box, i) => { box.value = text(11 + i); showFormulaMessage(i); });
        draw();
      });
      item.appendChild(button);
      list.appendChild(item);
    }
  }

  // quiet: a gesture is under way, so a fault waits (pendingFault) until it ends, as the desktop
  // shows it once, on release.
  function draw(quiet) {
    if (!engine || ended || errorBox.open) return;
    const start = performance.now();
    let failed;
    let text = '';
    let drawnAt;
    try {
      if (!passTexts()) {
        failed = true;
        text = 'Out of memory.';
      } else {
        failed = engine._nt_draw() !== 0;
        drawnAt = performance.now();
        if (failed) text = engine.UTF8ToString(engine._nt_error_text());
      }
    } catch (e) {
      // A trap of the WebAssembly machine (a fault of the engine, never of the input): said in
      // the error box and in the console rather than left to end the script.
      console.error('the drawing engine stopped:', e);
      failed = true;
      text = String(e.message || e);
    }
    drawn = true;
    showBitmap();
    const end = performance.now();
    lastDraw = { engine: (drawnAt || end) - start, total: end - start };
    document.body.dataset.draws = String(Number(document.body.dataset.draws || 0) + 1);
    pendingFault = null;
    if (failed && quiet === true) pendingFault = text;
    else if (failed) showError(text);
  }

  function showError(text) {
    $('ErrorText').textContent = text;
    const back = document.activeElement;
    errorBox.addEventListener('close', () => { if (back && back.focus) back.focus(); }, { once: true });
    errorBox.showModal();
    $('ErrorOk').focus();
  }

  // The switch of the true image; once something is drawn, switching draws again at once.
  function setTrueImage(on) {
    if (!engine || ended) return;
    engine._nt_set_true_image(on ? 1 : 0);
    trueImageBox.checked = on;
    menu.querySelector('[data-command="trueImage"]').setAttribute('aria-checked', String(on));
    if (drawn) draw();
  }

  // The grid's switch, alike.
  function setGrid(on) {
    if (!engine || ended) return;
    engine._nt_set_grid(on ? 1 : 0);
    gridBox.checked = on;
    menu.querySelector('[data-command="grid"]').setAttribute('aria-checked', String(on));
    if (drawn) draw();
  }

  function pictureBlob() {
    return new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png'));
  }

  function say(text) {
    $('Status').textContent = text;
  }

  async function copyPicture() {
    try {
      // The promise in the item keeps the copy within the user's gesture.
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': pictureBlob() })]);
      say('The picture is on the clipboard.');
    } catch (e) {
      say('The picture could not be copied: ' + e.message);
    }
  }

  async function savePicture() {
    const blob = await pictureBlob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'picture.png';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say('The picture is saved as picture.png.');
  }

  const commands = {
    draw,
    trueImage: () => setTrueImage(!trueImageBox.checked),
    grid: () => setGrid(!gridBox.checked),
    copy: copyPicture,
    save: savePicture,
  };

  // ---- the right-click menu ------------------------------------------------------------------
  const items = () => Array.from(menu.querySelectorAll('li'));

  function openMenu(x, y) {
    if (ended) return;
    menu.hidden = false;
    const w = menu.offsetWidth, h = menu.offsetHeight;
    menu.style.left = Math.max(0, Math.min(x, window.innerWidth - w)) + 'px';
    menu.style.top = Math.max(0, Math.min(y, window.innerHeight - h)) + 'px';
    items()[0].focus();
  }

  function closeMenu(back) {
    if (menu.hidden) return;
    menu.hidden = true;
    if (back) canvas.focus();
  }

  canvas.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    if (e.clientX || e.clientY) {
      openMenu(e.clientX, e.clientY);
    } else {
      const r = canvas.getBoundingClientRect();
      openMenu(r.left + 10, r.top + 10);
    }
  });
  menu.addEventListener('click', (e) => {
    const item = e.target.closest('li');
    if (!item) return;
    closeMenu(true);
    commands[item.dataset.command]();
  });
  menu.addEventListener('keydown', (e) => {
    const list = items();
    const at = list.indexOf(document.activeElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      const step = e.key === 'ArrowDown' ? 1 : list.length - 1;
      list[(at + step) % list.length].focus();
    } else if (e.key === 'Home' || e.key === 'End') {
      list[e.key === 'Home' ? 0 : list.length - 1].focus();
    } else if (e.key === 'Enter' || e.key === ' ') {
      if (at >= 0) { closeMenu(true); commands[list[at].dataset.command](); }
    } else if (e.key === 'Escape' || e.key === 'Tab') {
      closeMenu(true);
    } else {
      return;
    }
    e.preventDefault();
    e.stopPropagation();
  });
  document.addEventListener('pointerdown', (e) => { if (!menu.contains(e.target)) closeMenu(false); });
  window.addEventListener('blur', () => closeMenu(false));

  // ---- touching the picture ------------------------------------------------------------------
  // The engine decides what a press, a move, a wheel notch or a key writes (the same rules as the
  // desktop's); here events become bitmap pixels, and written texts go into the boxes and are
  // drawn as a click on Draw would draw them.
  const cursors = ['', 'grab', 'grabbing'];
  let wheelRest = 0;
  let wheelSettle = null;

  function pixelOf(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
            Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }

  function takeTexts() {
    boxes.forEach((box, i) => {
      const at = engine._nt_text_units(i);
      const units = new Uint16Array(engine.HEAPU8.buffer, at, engine._nt_text_length(i));
      const text = String.fromCharCode(...units);
      if (box.value !== text) box.value = text;
    });
  }

  // After a gesture wrote new texts (changed is the engine's answer): into the boxes, and drawn.
  function shown(changed, quiet) {
    if (changed) {
      takeTexts();
      draw(quiet);
    }
  }

  // The gesture has ended: a fault of where it ended shows now, once.
  function settle() {
    if (!pendingFault || engine._nt_dragging() || wheelSettle) return;
    const text = pendingFault;
    pendingFault = null;
    showError(text);
  }

  const gesturesOpen = () => engine && !ended && !errorBox.open;

  canvas.addEventListener('pointerdown', (e) => {
    if (!gesturesOpen() || (e.button !== 0 && e.button !== 1)) return;
    passTexts();
    const [x, y] = pixelOf(e);
    if (engine._nt_press(x, y, e.button) === 0) return;
    e.preventDefault(); // no middle-button scrolling, no text selection
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    canvas.style.cursor = cursors[2];
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!gesturesOpen()) return;
    const [x, y] = pixelOf(e);
    if (!engine._nt_dragging()) {
      canvas.style.cursor = cursors[engine._nt_hover(x, y)];
      return;
    }
    shown(engine._nt_move(x, y), true);
  });
  const endDrag = (e) => {
    if (!engine || !engine._nt_dragging()) return;
    engine._nt_release();
    const [x, y] = pixelOf(e);
    canvas.style.cursor = cursors[engine._nt_hover(x, y)];
    settle();
  };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  canvas.addEventListener('wheel', (e) => {
    if (!gesturesOpen()) return;
    e.preventDefault();
    if (engine._nt_dragging()) return;
    // A notch is 100 pixels, 3 lines or a page of scrolling; finer wheels add up to notches.
    const perNotch = [100, 3, 1][e.deltaMode] || 100;
    wheelRest -= e.deltaY;
    const notches = Math.trunc(wheelRest / perNotch);
    wheelRest -= notches * perNotch;
    if (notches === 0) return;
    clearTimeout(wheelSettle);
    wheelSettle = setTimeout(() => { wheelSettle = null; settle(); }, 400);
    passTexts();
    const [x, y] = pixelOf(e);
    shown(engine._nt_wheel(x, y, notches), true);
  }, { passive: false });

  // Keys on the picture: +/= and - zoom, the arrows pan, Home goes back to the first window
  // drawn; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (in the boxes those keys stay the boxes').
  const pictureKeys = { '+': 0, '=': 0, '-': 1, ArrowLeft: 2, ArrowRight: 3, ArrowUp: 4, ArrowDown: 5, Home: 6 };
  canvas.addEventListener('keydown', (e) => {
    if (!gesturesOpen() || e.altKey) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    let changed;
    if (ctrl && !e.shiftKey && key === 'z') changed = () => engine._nt_undo();
    else if (ctrl && ((e.shiftKey && key === 'z') || (!e.shiftKey && key === 'y'))) changed = () => engine._nt_redo();
    else if (!ctrl && e.key in pictureKeys) changed = () => engine._nt_key(pictureKeys[e.key]);
    else return;
    e.preventDefault();
    e.stopPropagation();
    passTexts();
    // While the key is held a fault waits; it shows when the key is let go.
    shown(changed(), true);
  });
  canvas.addEventListener('keyup', settle);
  canvas.addEventListener('blur', settle);

  // ---- keys ----------------------------------------------------------------------------------
  document.addEventListener('keydown', (e) => {
    if (!engine || ended || errorBox.open) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    let command = null;
    if (e.key === 'F5' && !ctrl && !e.altKey) command = 'draw';
    else if (e.key === 'Enter' && ctrl) command = 'draw';
    else if (ctrl && !e.altKey && !e.shiftKey && key === 't') command = 'trueImage';
    else if (ctrl && !e.altKey && !e.shiftKey && key === 'g') command = 'grid';
    else if (ctrl && !e.altKey && !e.shiftKey && key === 's') command = 'save';
    // Ctrl+C copies the picture only where no text would be copied: on the picture itself.
    else if (ctrl && !e.altKey && !e.shiftKey && key === 'c' && document.activeElement === canvas) command = 'copy';
    if (!command) return;
    e.preventDefault();
    closeMenu(false);
    commands[command]();
  });

  // ---- buttons -------------------------------------------------------------------------------
  $('Start_Button').addEventListener('click', draw);
  formulaBoxes.forEach((box, i) => {
    box.addEventListener('input', () => showFormulaMessage(i));
    // Return in a formula box draws, as in the desktop's Map window.
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.ctrlKey && !e.metaKey && !e.altKey) {
        e.preventDefault();
        draw();
      }
    });
  });
  trueImageBox.addEventListener('change', () => setTrueImage(trueImageBox.checked));
  gridBox.addEventListener('change', () => setGrid(gridBox.checked));
  $('CopyButton').addEventListener('click', copyPicture);
  $('SaveButton').addEventListener('click', savePicture);

  // Exit: a page cannot close itself, so the program ends in place, greyed and out of reach,
  // with a way to start it again as new.
  $('Button1').addEventListener('click', () => {
    if (!engine || ended) return;
    ended = true;
    closeMenu(false);
    $('desktop').inert = true;
    document.body.classList.add('ended');
    $('Ended').hidden = false;
    say('');
    $('Restart').focus();
  });
  $('Restart').addEventListener('click', () => {
    engine._nt_restart();
    boxes.forEach((box) => { box.value = box.defaultValue; });
    formulaBoxes.forEach((box, i) => { box.value = box.defaultValue; showFormulaMessage(i); });
    trueImageBox.checked = false;
    menu.querySelector('[data-command="trueImage"]').setAttribute('aria-checked', 'false');
    gridBox.checked = false;
    menu.querySelector('[data-command="grid"]').setAttribute('aria-checked', 'false');
    drawn = false;
    ended = false;
    $('Ended').hidden = true;
    document.body.classList.remove('ended');
    $('desktop').inert = false;
    showBitmap();
    $('Start_Button').focus();
  });

  // ---- start ---------------------------------------------------------------------------------
  scalePicture();
  watchDensity();
  // A narrower window may move the picture below the panel: its corner is placed anew.
  window.addEventListener('resize', scalePicture);
  NonlinearTransformEngine().then((module) => {
    engine = module;
    // The scene's fields as the engine holds them (kx, ky, qx, qy, x1, x2, y1, y2, then A, B,
    // C, FA, FB, FC as x, y), for tests and the curious.
    window.nonlinearTransform = {
      fields: () => Array.from(new Float64Array(engine.HEAPU8.buffer, engine._nt_fields(), 20)),
      lastDraw: () => lastDraw,
    };
    showBitmap();
    listExamples();
    // A browser may have kept typed formulas over a reload.
    formulaBoxes.forEach((box, i) => showFormulaMessage(i));
    document.body.dataset.ready = 'true';
    performance.mark('nt-ready');
    $('Start_Button').focus();
  }, (e) => {
    say('The drawing engine could not start: ' + e);
  });
})();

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
  const frame = canvas.parentElement;
  const pictureWindow = frame.closest('.window');
  const desktop = $('desktop');
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const trueImageBox = $('TrueImage');
  const gridBox = $('Grid');
  const menu = $('PictureMenu');
  const errorBox = $('ErrorBox');
  const menuItem = (command) => menu.querySelector(`[data-command="${command}"]`);
  let engine = null;
  let drawn = false;
  let ended = false;
  let drawWaiting = false; // Draw was asked for before the engine was ready
  let gestureDrew = false; // a gesture under way has drawn
  // The ten boxes' texts, then the map's two formulas.
  const typedTexts = () => [...boxes, ...formulaBoxes].map((box) => box.value);
  let drawnTexts = typedTexts(); // what the last Draw drew, for the link

  // Copying a picture needs the asynchronous clipboard, which browsers give secure pages only.
  const canCopy = window.isSecureContext && !!(navigator.clipboard && navigator.clipboard.write) &&
                  typeof window.ClipboardItem === 'function';

  // A text of UTF-16 units from the engine's memory, in pieces (a spread of a whole box's units
  // would overflow the call stack for long texts).
  function textAt(at, length) {
    const units = new Uint16Array(engine.HEAPU8.buffer, at, length);
    let text = '';
    for (let i = 0; i < length; i += 8192) text += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
    return text;
  }

  // The bitmap onto the canvas, pixel for pixel, straight from the engine's memory.
  function showBitmap() {
    const width = engine._nt_width();
    const height = engine._nt_height();
    const at = engine._nt_rgba();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      layOut();
    }
    const rgba = new Uint8ClampedArray(engine.HEAPU8.buffer, at, width * height * 4);
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    const description = engine.UTF8ToString(engine._nt_description());
    canvas.setAttribute('aria-label', description);
    canvas.textContent = description;
  }

  // ---- the picture's size and place ------------------------------------------------------------
  // One bitmap pixel on a whole block of device pixels: as many as the screen's density gives a
  // CSS pixel (the nearest whole number, at least one), fewer where the picture would not fit the
  // window; the panel goes above the picture where that leaves it larger. Below one block (a
  // window narrower than the bitmap's device pixels) the picture is shrunk to fit.
  let block = 1;

  // The CSS pixels the picture may take in the current arrangement: from the inside of its
  // window's left edge to the page's right margin, less the window's border; the window's height
  // less the page's margins and the picture's caption, so that the picture can be seen whole.
  function room() {
    const body = getComputedStyle(document.body);
    const style = getComputedStyle(pictureWindow);
    const left = pictureWindow.getBoundingClientRect().left + (parseFloat(style.borderLeftWidth) || 0) -
                 desktop.getBoundingClientRect().left;
    const width = desktop.clientWidth - left - (parseFloat(style.borderRightWidth) || 0);
    const caption = frame.getBoundingClientRect().top - pictureWindow.getBoundingClientRect().top;
    const height = document.documentElement.clientHeight - parseFloat(body.paddingTop) -
                   parseFloat(body.paddingBottom) - caption;
    return { width, height };
  }

  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const natural = Math.max(1, Math.round(ratio));
    const fits = (r) => Math.min(natural, Math.floor((r.width * ratio + 1e-6) / canvas.width),
                                 Math.floor((r.height * ratio + 1e-6) / canvas.height));
    // The room as the layout leaves it, before the picture's window is moved onto device pixels.
    pictureWindow.style.marginLeft = '';
    pictureWindow.style.marginTop = '';
    desktop.classList.remove('stacked');
    desktop.classList.add('measuring');
    const side = fits(room());
    let k = side;
    if (side < natural) {
      desktop.classList.add('stacked');
      const stackedRoom = room();
      const stacked = fits(stackedRoom);
      if (stacked > side || side < 1) {
        k = stacked >= 1 ? stacked
          : Math.min(stackedRoom.width * ratio / canvas.width, stackedRoom.height * ratio / canvas.height);
      } else {
        desktop.classList.remove('stacked');
      }
    }
    desktop.classList.remove('measuring');
    block = k;
    sizePicture(k);
  }

  // Whole blocks as showOnDevicePixels places them; below one block the picture is only shrunk.
  function sizePicture(k) {
    if (k >= 1) {
      showOnDevicePixels(k);
    } else {
      canvas.style.width = canvas.width * k / (window.devicePixelRatio || 1) + 'px';
      canvas.style.height = canvas.height * k / (window.devicePixelRatio || 1) + 'px';
      canvas.style.transform = '';
      canvas.style.margin = '0px';
      canvas.style.translate = '';
      frame.style.width = canvas.style.width;
      frame.style.height = canvas.style.height;
    }
    document.body.dataset.block = String(k);
  }

  // The picture at `factor` device pixels per bitmap pixel, filling its frame, and the frame's
  // inner box on whole device pixels: its window moved by the part of a device pixel its corner
  // falls short of one, so that the window's borders (whole device pixels wide, as both
  // browsers draw them) meet the picture on every side with nothing of the window's face
  // between. A browser laying out in device pixels (a high-density screen, browser zoom) holds
  // that exactly. One laying out in 64ths of a CSS pixel and scaling the result (Chromium's
  // emulated densities) cannot; there the canvas is laid out one CSS pixel per device pixel,
  // shrunk by the density in a transform and moved onto the device pixel by a translation,
  // inside a frame the least whole number of 64ths larger.
  function showOnDevicePixels(factor) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.width * factor;
    const height = canvas.height * factor;
    const onPage = (left, top) => ({ x: (left + window.scrollX) * ratio, y: (top + window.scrollY) * ratio });
    const insideFrame = () => {
      const f = frame.getBoundingClientRect();
      return onPage(f.left + frame.clientLeft, f.top + frame.clientTop);
    };
    const rest = (device) => Math.max(0, Math.ceil(device - 1e-3) - device);
    const whole = (device) => Math.abs(device - Math.round(device)) < 1e-3;

    canvas.style.transform = '';
    canvas.style.translate = '';
    canvas.style.margin = '0px';
    // A length a little over the device pixels it must reach: a layout that cuts to its grid (64ths)
    // keeps them whole; one that rounds (Firefox's 60ths of a CSS pixel) is not moved by it.
    const css = (device) => (device + 1e-3) / ratio + 'px';
    canvas.style.width = css(width);
    canvas.style.height = css(height);
    frame.style.width = canvas.style.width;
    frame.style.height = canvas.style.height;
    pictureWindow.style.marginLeft = '';
    pictureWindow.style.marginTop = '';
    const before = insideFrame();
    const shift = { x: rest(before.x), y: rest(before.y) };
    if (shift.x > 0) pictureWindow.style.marginLeft = css(shift.x);
    if (shift.y > 0) pictureWindow.style.marginTop = css(shift.y);
    const inside = insideFrame();
    const c = canvas.getBoundingClientRect();
    const at = onPage(c.left, c.top);
    if (whole(inside.x) && whole(inside.y) && Math.abs(at.x - inside.x) < 1e-3 && Math.abs(at.y - inside.y) < 1e-3 &&
        Math.abs(c.width * ratio - width) < 1e-3 && Math.abs(c.height * ratio - height) < 1e-3) return;

    pictureWindow.style.marginLeft = '';
    pictureWindow.style.marginTop = '';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.transform = ratio === 1 ? '' : `scale(${1 / ratio})`;
    const corner = insideFrame();
    const move = { x: rest(corner.x), y: rest(corner.y) };
    const grid = (device) => Math.ceil(device / ratio * 64 - 1e-3) / 64 + 'px';
    frame.style.width = grid(width + move.x);
    frame.style.height = grid(height + move.y);
    if (move.x > 0 || move.y > 0) canvas.style.translate = `${move.x / ratio}px ${move.y / ratio}px`;
  }

  function watchDensity() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { layOut(); watchDensity(); }, { once: true });
  }

  // ---- texts in and out ----------------------------------------------------------------------
  // A text as UTF-16 units, exactly as typed, into the engine's buffer for box i; false when the
  // engine has no room for it (its buffer is null).
  function passText(buffer, i, text) {
    const at = buffer(i, text.length);
    if (!at) return false;
    const units = new Uint16Array(engine.HEAPU8.buffer, at, text.length);
    for (let k = 0; k < text.length; ++k) units[k] = text.charCodeAt(k);
    return true;
  }

  function passBox(i) {
    return passText(engine._nt_text_buffer, i, boxes[i].value);
  }

  function passTexts() {
    return boxes.every((_, i) => passBox(i)) &&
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

  // Every box's text to the engine, with its hint and message: after the page wrote them all.
  function syncBoxes() {
    boxes.forEach((_, i) => { passBox(i); showHint(i); });
    formulaBoxes.forEach((_, i) => showFormulaMessage(i));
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
      // One step of the history, after what was typed since the last one: the typed texts go
      // to the engine first. Those the example wrote are the engine's own, so the Draw passes
      // nothing again, unless the engine had no room for what was typed.
      button.addEventListener('click', () => {
        if (!engine || ended) return;
        const passed = passTexts();
        const wrote = engine._nt_example(e) !== 0;
        if (wrote) takeTexts();
        draw(false, passed || wrote);
      });
      item.appendChild(button);
      list.appendChild(item);
    }
  }

  // What a box says about itself, as its tooltip and description: why the last Draw failed on
  // it, then how the engine reads its text (nothing for a number written as it reads).
  const faults = boxes.map(() => ''); // the reasons the last Draw marked the boxes with
  const hints = boxes.map((box) => {
    const hint = document.createElement('span');
    hint.id = box.id + 'Hint';
    hint.hidden = true;
    box.after(hint);
    box.setAttribute('aria-describedby', hint.id);
    return hint;
  });
  function showHint(i) {
    const hint = textAt(engine._nt_reading_hint(i), engine._nt_reading_hint_length());
    const note = [faults[i], hint].filter((t) => t !== '').join('\n');
    if (hints[i].textContent !== note) {
      hints[i].textContent = note;
      if (note) boxes[i].title = note;
      else boxes[i].removeAttribute('title');
    }
  }

  // The boxes the last Draw failed on, marked as invalid with the engine's reason until the next
  // Draw (editing a box keeps its mark); fromEngine false: none, as after a fault that is not the
  // Draw's own.
  function markFaults(fromEngine) {
    const marked = fromEngine ? engine._nt_fault_boxes() : 0;
    const reason = marked ? engine.UTF8ToString(engine._nt_fault_reason()) : '';
    boxes.forEach((box, i) => {
      const fault = marked & (1 << i) ? reason : '';
      if (fault === faults[i]) return;
      faults[i] = fault;
      if (fault) box.setAttribute('aria-invalid', 'true');
      else box.removeAttribute('aria-invalid');
      showHint(i);
    });
  }
  boxes.forEach((box, i) => box.addEventListener('input', () => {
    if (!engine) return;
    passBox(i);
    showHint(i);
  }));

  // ---- drawing -------------------------------------------------------------------------------
  // quiet: a gesture is under way, so a fault waits in the engine until the gesture ends (settle),
  // as the desktop shows it once, on release. Any other Draw is the user's: a step of the history
  // when the texts changed. passed: the engine holds the boxes' texts already.
  function draw(quiet, passed) {
    if (ended || errorBox.open) return;
    if (!engine) {
      drawWaiting = true;
      canvas.setAttribute('aria-busy', 'true');
      say('Loading…');
      return;
    }
    let failed;
    // A fault that is not the Draw's own (no room for the texts, a trap) shows at once.
    let outside = false;
    // The engine's Draw was called: only then do the boxes' marks change (a refusal before it
    // drew nothing, and the failed picture with its marks stays).
    let drawRan = false;
    let text = '';
    try {
      if (passed !== true && !passTexts()) {
        failed = true;
        outside = true;
        text = 'Out of memory.';
      } else {
        if (quiet !== true) engine._nt_step();
        drawRan = true;
        failed = engine._nt_draw() !== 0;
        if (failed) text = engine.UTF8ToString(engine._nt_error_text());
      }
    } catch (e) {
      // A trap of the WebAssembly machine (a fault of the engine, never of the input): said in
      // the error box and in the console rather than left to end the script.
      console.error('the drawing engine stopped:', e);
      failed = true;
      outside = true;
      text = String(e.message || e);
    }
    drawn = true;
    if (drawRan) markFaults(!outside);
    showBitmap();
    document.body.dataset.draws = String(Number(document.body.dataset.draws || 0) + 1);
    drawnTexts = typedTexts();
    showHistory();
    if (quiet === true && !outside) {
      gestureDrew = true;
      engine._nt_hold();
      return;
    }
    followDraw();
    if (failed) fail(text);
    else announce('Drawn.');
  }

  // What follows a Draw once it is done (a gesture's when the gesture ends): the address and the
  // printed values.
  function followDraw() {
    putLink();
    showPrintValues();
  }

  // A failed Draw: the error box says why, and no earlier "Drawn." stays beside it.
  function fail(text) {
    say('');
    showError(text);
  }

  function showError(text) {
    $('ErrorText').textContent = text;
    const back = document.activeElement;
    errorBox.addEventListener('close', () => { if (back && back.focus) back.focus(); }, { once: true });
    errorBox.showModal();
    $('ErrorOk').focus();
  }

  // With the error box open every key stays in it: OK keeps the focus, Enter, Space and Escape
  // close the box, nothing reaches the page or the browser (F5 would reload and lose the boxes).
  document.addEventListener('keydown', (e) => {
    if (!errorBox.open) return;
    const ok = $('ErrorOk');
    const closing = e.key === 'Enter' || e.key === ' ' || e.key === 'Escape';
    if (!(closing && document.activeElement === ok && !e.ctrlKey && !e.altKey && !e.metaKey)) e.preventDefault();
    e.stopImmediatePropagation();
    if (e.key === 'Escape') errorBox.close();
    else if (document.activeElement !== ok) ok.focus();
  }, true);

  // The switches by their menu commands: the engine's setting and the check box of each.
  const switches = {
    trueImage: { box: trueImageBox, set: (on) => engine._nt_set_true_image(on) },
    grid: { box: gridBox, set: (on) => engine._nt_set_grid(on) },
  };

  // A switch on or off in the engine, its box and its menu item, drawing nothing.
  function putSwitch(name, on) {
    switches[name].set(on ? 1 : 0);
    switches[name].box.checked = on;
    menuItem(name).setAttribute('aria-checked', String(on));
  }

  // A switch the user turns; once something is drawn, switching draws again at once.
  function setSwitch(name, on) {
    if (!engine || ended) return;
    putSwitch(name, on);
    if (drawn) draw();
  }

  function pictureBlob() {
    return new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png'));
  }

  function say(text) {
    $('Status').textContent = text;
  }

  // The same words again are still news: the region is emptied first, so that it changes.
  function announce(text) {
    say('');
    requestAnimationFrame(() => say(text));
  }

  async function copyPicture() {
    if (!canCopy) return;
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

  // ---- the picture as a link -----------------------------------------------------------------
  // The address's fragment holds what the last Draw drew: the ten texts and the map's formulas
  // by the renderer's option names, and the switches, URL-encoded. Nothing leaves the page: the
  // address changes in place. A fragment is taken only whole (all ten boxes, known names once
  // each, switches 0 or 1; the formulas and switches may be left out, as in links made before
  // there were any); any other is left alone and the page starts as new.
  const linkFields = [
    ...['a1', 'a2', 'b1', 'b2', 'c1', 'c2', 'x1', 'x2', 'y1', 'y2', 'f1', 'f2'].map((name, i) => ({
      name, required: i < 10, read: (drawnValues) => drawnValues[i],
      write: (v) => { (i < 10 ? boxes[i] : formulaBoxes[i - 10]).value = v; },
    })),
    { name: 'true-image', onOff: true, read: () => (trueImageBox.checked ? '1' : '0'), write: (v) => putSwitch('trueImage', v === '1') },
    { name: 'grid', onOff: true, read: () => (gridBox.checked ? '1' : '0'), write: (v) => putSwitch('grid', v === '1') },
  ];
  // Longer addresses are refused by some browsers and unwieldy in every message.
  const longestLink = 100000;

  function fragmentOf(values) {
    const params = new URLSearchParams();
    for (const f of linkFields) params.append(f.name, f.read(values));
    return params.toString();
  }

  function linkOf(values) {
    const fragment = fragmentOf(values);
    return fragment.length > longestLink ? null : location.href.replace(/#.*$/, '') + '#' + fragment;
  }

  function putLink() {
    const link = linkOf(drawnTexts) || location.href.replace(/#.*$/, '');
    if (link === location.href) return; // a Draw of the same texts: replacing costs the browser more than the Draw
    try {
      history.replaceState(history.state, '', link);
    } catch (e) {
      // An address the browser will not take: the page goes on without it.
    }
  }

  // The fragment's values by name, or null when it is not a whole link of this page.
  function linkValues(hash) {
    if (!hash || hash.length < 2 || hash.length > longestLink + 1) return null;
    let params;
    try {
      params = new URLSearchParams(hash.slice(1));
    } catch (e) {
      return null;
    }
    const values = new Map();
    for (const [name, value] of params) {
      const field = linkFields.find((f) => f.name === name);
      if (!field || values.has(name) || (field.onOff && value !== '0' && value !== '1')) return null;
      values.set(name, value);
    }
    return linkFields.every((f) => !f.required || values.has(f.name)) ? values : null;
  }

  // Fills the boxes and switches from the address and draws, once; false when it holds no link.
  function openLink() {
    const values = linkValues(location.hash);
    if (!values) return false;
    for (const f of linkFields) if (values.has(f.name)) f.write(values.get(f.name));
    syncBoxes();
    draw();
    return true;
  }

  async function copyLink() {
    const link = linkOf(drawn ? drawnTexts : typedTexts());
    if (!link) {
      say('The boxes hold too much for a link.');
      return;
    }
    try {
      if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.writeText) throw new Error('no clipboard');
      await navigator.clipboard.writeText(link);
    } catch (e) {
      // Pages served over plain http have no asynchronous clipboard; the older copy command
      // still takes a selected text.
      const area = document.createElement('textarea');
      area.value = link;
      area.setAttribute('readonly', '');
      area.className = 'offscreen';
      document.body.append(area);
      area.select();
      const copied = document.execCommand('copy');
      area.remove();
      canvas.focus();
      if (!copied) {
        say('The link could not be copied.');
        return;
      }
    }
    say('The link is on the clipboard.');
  }

  // ---- undo and redo -------------------------------------------------------------------------
  function showHistory() {
    const steps = engine ? engine._nt_history() : 0;
    for (const [id, command, bit] of [['UndoButton', 'undo', 1], ['RedoButton', 'redo', 2]]) {
      const button = $(id);
      const off = (steps & bit) === 0;
      if (off && document.activeElement === button) canvas.focus();
      button.disabled = off;
      menuItem(command).setAttribute('aria-disabled', String(off));
    }
  }

  function historyStep(step) {
    if (!gesturesOpen()) return;
    passTexts();
    shown(step(), false);
    showHistory();
  }

  const commands = {
    draw,
    undo: () => historyStep(() => engine._nt_undo()),
    redo: () => historyStep(() => engine._nt_redo()),
    trueImage: () => setSwitch('trueImage', !trueImageBox.checked),
    grid: () => setSwitch('grid', !gridBox.checked),
    copy: copyPicture,
    save: savePicture,
    copyLink,
  };

  // ---- the right-click menu ------------------------------------------------------------------
  const items = () => Array.from(menu.querySelectorAll('li')).filter((li) => !li.hidden);
  const runItem = (item) => {
    if (item.getAttribute('aria-disabled') === 'true') return;
    closeMenu(true);
    commands[item.dataset.command]();
  };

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
    // A finger held still opens the menu; one that has already moved something is dragging.
    if (following.length > 0) {
      if (gestureDrew) return;
      following = [];
      contacts.clear();
      engine._nt_release();
      settle();
    }
    if (e.clientX || e.clientY) {
      openMenu(e.clientX, e.clientY);
    } else {
      const r = canvas.getBoundingClientRect();
      openMenu(r.left + 10, r.top + 10);
    }
  });
  menu.addEventListener('click', (e) => {
    const item = e.target.closest('li');
    if (item) runItem(item);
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
      if (at >= 0) runItem(list[at]);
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
  // The engine decides what a press, a move, a pinch, a wheel notch or a key writes (the same
  // rules as the desktop's); here events become bitmap pixels, and written texts go into the
  // boxes and are drawn as a click on Draw would draw them.
  const cursors = ['', 'grab', 'grabbing'];
  const pointerKinds = { mouse: 0, touch: 1, pen: 2 };
  let wheelRest = 0;
  let wheelSettle = null;
  const contacts = new Map(); // the fingers and pens on the picture: pointer id -> bitmap pixel
  let following = []; // the pointers the engine's gesture follows: one for a drag, two for a pinch

  // Bitmap pixels per CSS pixel: the block size the picture is shown at.
  function scaleOf() {
    return canvas.width / canvas.getBoundingClientRect().width;
  }

  function pixelOf(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
            Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }

  function takeTexts() {
    boxes.forEach((box, i) => {
      const text = textAt(engine._nt_text_units(i), engine._nt_text_length(i));
      if (box.value !== text) {
        box.value = text;
        showHint(i);
      }
    });
    formulaBoxes.forEach((box, i) => {
      const text = textAt(engine._nt_formula_units(i), engine._nt_formula_length(i));
      if (box.value !== text) {
        box.value = text;
        showFormulaMessage(i);
      }
    });
  }

  // After a gesture wrote new texts (changed is the engine's answer): into the boxes, and drawn
  // from the engine's texts, which the boxes now hold.
  function shown(changed, quiet) {
    if (changed) {
      takeTexts();
      draw(quiet, true);
    }
  }

  // The gesture has ended: a fault of where it ended shows now, once; otherwise what it drew is
  // said, and the address follows it.
  function settle() {
    if (!engine) return;
    const at = engine._nt_settle(wheelSettle ? 1 : 0);
    if (engine._nt_dragging() || wheelSettle) return;
    showHistory();
    if (!gestureDrew && !at) return;
    gestureDrew = false;
    followDraw();
    if (at) fail(engine.UTF8ToString(at));
    else announce('Drawn.');
  }

  const gesturesOpen = () => engine && !ended && !errorBox.open;

  canvas.addEventListener('pointerdown', (e) => {
    if (!gesturesOpen()) return;
    const mouse = e.pointerType === 'mouse';
    if (mouse ? e.button !== 0 && e.button !== 1 : e.button !== 0) return;
    const [x, y] = pixelOf(e);
    if (!mouse) contacts.set(e.pointerId, [x, y]);
    e.preventDefault(); // no middle-button scrolling, no text selection, no mouse events after a touch
    if (following.length === 0) {
      passTexts();
      const kind = pointerKinds[e.pointerType] ?? 0;
      if (engine._nt_press(x, y, e.button, kind, scaleOf()) === 0) return;
      following = [e.pointerId];
      canvas.focus();
      canvas.setPointerCapture(e.pointerId);
      canvas.style.cursor = cursors[2];
    } else if (following.length === 1 && !mouse && contacts.has(following[0])) {
      // A second finger: the pan under way becomes a pinch about the two.
      const [ax, ay] = contacts.get(following[0]);
      passTexts();
      if (engine._nt_pinch(ax, ay, x, y) === 0) return;
      following.push(e.pointerId);
      canvas.setPointerCapture(e.pointerId);
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!gesturesOpen()) return;
    const [x, y] = pixelOf(e);
    if (contacts.has(e.pointerId)) contacts.set(e.pointerId, [x, y]);
    if (!engine._nt_dragging()) {
      if (e.pointerType === 'mouse') canvas.style.cursor = cursors[engine._nt_hover(x, y)];
      return;
    }
    if (!following.includes(e.pointerId)) return;
    if (following.length === 2) {
      const [a, b] = following.map((id) => contacts.get(id));
      shown(engine._nt_pinch_move(a[0], a[1], b[0], b[1]), true);
    } else {
      shown(engine._nt_move(x, y), true);
    }
  });
  // The first of the pointers the gesture follows to leave ends it; a finger left on the picture
  // does nothing more until it too is lifted.
  const endDrag = (e) => {
    contacts.delete(e.pointerId);
    if (!following.includes(e.pointerId)) return;
    following = [];
    if (!engine || !engine._nt_dragging()) return;
    engine._nt_release();
    if (e.pointerType === 'mouse') canvas.style.cursor = cursors[engine._nt_hover(...pixelOf(e))];
    else canvas.style.cursor = '';
    settle();
  };
  canvas.addEventListener('pointerup', endDrag);
  // The gesture taken back, as Escape takes back a drag: the texts and the picture from before
  // the press, no undo step. So when the browser takes a pointer back (pointercancel: the system
  // took the touch for a gesture of its own, a call came in, the pen left the screen's range):
  // what the user did not finish is not kept.
  function cancelDrag() {
    following = [];
    canvas.style.cursor = '';
    if (!engine || !engine._nt_dragging()) return;
    shown(engine._nt_cancel(), true);
    settle();
  }
  canvas.addEventListener('pointercancel', (e) => {
    contacts.delete(e.pointerId);
    if (following.includes(e.pointerId)) cancelDrag();
  });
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
    wheelSettle = setTimeout(() => { wheelSettle = null; settle(); }, engine._nt_wheel_settle_ms());
    passTexts();
    const [x, y] = pixelOf(e);
    shown(engine._nt_wheel(x, y, notches), true);
  }, { passive: false });

  // Keys on the picture: +/= and - zoom, the arrows pan, Home goes back to the first window
  // drawn, T switches the true image; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (in the boxes
  // those keys stay the boxes').
  const pictureKeys = { '+': 0, '=': 0, '-': 1, ArrowLeft: 2, ArrowRight: 3, ArrowUp: 4, ArrowDown: 5, Home: 6 };
  canvas.addEventListener('keydown', (e) => {
    if (!gesturesOpen() || e.altKey) return;
    if (e.key === 'Escape' && engine._nt_dragging()) {
      e.preventDefault();
      e.stopPropagation();
      cancelDrag();
      return;
    }
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    if (!ctrl && key === 't') {
      e.preventDefault();
      if (!e.repeat) commands.trueImage();
      return;
    }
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
    if (ended || errorBox.open) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    let command = null;
    if (e.key === 'F5' && !ctrl && !e.altKey) command = 'draw';
    else if (e.key === 'Enter' && ctrl) command = 'draw';
    else if (!engine) return;
    else if (ctrl && !e.altKey && !e.shiftKey && key === 'g') command = 'grid';
    else if (ctrl && !e.altKey && !e.shiftKey && key === 's') command = 'save';
    // Ctrl+C copies the picture only where no text would be copied: on the picture itself.
    else if (ctrl && !e.altKey && !e.shiftKey && key === 'c' && document.activeElement === canvas && canCopy) command = 'copy';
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
  for (const [name, { box }] of Object.entries(switches)) box.addEventListener('change', () => setSwitch(name, box.checked));
  $('CopyButton').addEventListener('click', copyPicture);
  $('SaveButton').addEventListener('click', savePicture);
  $('UndoButton').addEventListener('click', commands.undo);
  $('RedoButton').addEventListener('click', commands.redo);
  if (!canCopy) {
    $('CopyButton').hidden = true;
    menuItem('copy').hidden = true;
    $('CopyNote').hidden = false;
  }

  // Exit: a page cannot close itself, so the program ends in place, greyed and out of reach,
  // with a way to start it again as new.
  $('Button1').addEventListener('click', () => {
    if (!engine || ended) return;
    ended = true;
    closeMenu(false);
    desktop.inert = true;
    document.body.classList.add('ended');
    $('Ended').hidden = false;
    say('');
    $('Restart').focus();
  });
  $('Restart').addEventListener('click', () => {
    engine._nt_restart();
    [...boxes, ...formulaBoxes].forEach((box) => { box.value = box.defaultValue; });
    syncBoxes();
    markFaults(false);
    for (const name of Object.keys(switches)) putSwitch(name, false);
    drawn = false;
    ended = false;
    drawnTexts = typedTexts();
    history.replaceState(history.state, '', location.href.replace(/#.*$/, ''));
    showPrintValues();
    $('Ended').hidden = true;
    document.body.classList.remove('ended');
    desktop.inert = false;
    showBitmap();
    showHistory();
    $('Start_Button').focus();
  });

  // ---- printing ------------------------------------------------------------------------------
  // A printed page holds the picture and, beneath it, what it was drawn from as the engine read
  // it: the values, the map, the switches (the desktop's printout's lines).
  function showPrintValues() {
    const lines = engine ? engine.UTF8ToString(engine._nt_print_lines()).split('\n') : [];
    $('PrintValues').replaceChildren(...lines.map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    }));
  }

  // ---- start ---------------------------------------------------------------------------------
  layOut();
  watchDensity();
  window.addEventListener('resize', layOut);
  window.addEventListener('hashchange', () => { if (engine && !ended && !errorBox.open) openLink(); });
  NonlinearTransformEngine().then((module) => {
    engine = module;
    // The scene's fields as the engine holds them (kx, ky, qx, qy, x1, x2, y1, y2, then A, B,
    // C, FA, FB, FC as x, y), for tests and the curious.
    window.nonlinearTransform = {
      // The calls first: one may grow the engine's memory, which detaches an older buffer.
      fields: () => {
        const at = engine._nt_fields();
        const count = engine._nt_field_count();
        return Array.from(new Float64Array(engine.HEAPU8.buffer, at, count));
      },
    };
    showBitmap();
    showPrintValues();
    // A browser may have kept typed texts and formulas over a reload.
    syncBoxes();
    showHistory();
    canvas.removeAttribute('aria-busy');
    listExamples();
    document.body.dataset.ready = 'true';
    performance.mark('nt-ready');
    const waiting = drawWaiting;
    drawWaiting = false;
    if (waiting) say('');
    if (!openLink() && waiting) draw();
    if (!errorBox.open) $('Start_Button').focus();
  }, (e) => {
    say('The drawing engine could not start: ' + e);
  });
})();

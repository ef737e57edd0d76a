// The start screen as `startscreen preview` draws it, rendered by headless Chromium: every
// visible object where the control's `state` record puts it.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

let browser;
before(async () => { browser = await s.launch(); });
after(async () => { await browser?.close(); });

const heights = { 1280: 1024, 1024: 768, 800: 600 };

// The bytes of a picture the state names: a file of the project, or the built-in artwork as the
// drawing of screen `index` embeds it.
function pictures(svgText, index) {
  const screens = svgText.split('<g class="screen"').slice(1);
  return (name, object) => {
    if (!name.startsWith('(built-in')) return fs.readFileSync(name.replace(/\\/g, '/'));
    const use = new RegExp(`<use data-object="${object.replace(/[()]/g, '\\$&')}"[^>]*href="#([^"]+)"`).exec(screens[index]);
    const m = new RegExp(`<symbol id="${use[1]}"[^>]*><image [^>]*href="data:image/bmp;base64,([^"]+)"`).exec(svgText);
    return Buffer.from(m[1], 'base64');
  };
}

// Opens a preview and checks every screen of it against its state record.
async function drawnAsStated(file, states) {
  const { width, height } = s.svgSize(file);
  const { page, errors, requests } = await s.open(browser, file, { width, height });
  const screens = await page.$$eval('g.screen', (gs) => gs.map((g) => ({
    left: +g.dataset.left, top: +g.dataset.top, width: +g.dataset.width, height: +g.dataset.height,
    caption: [...g.querySelectorAll('text.caption tspan')].map((t) => t.textContent).join('\n'),
  })));
  const images = await s.brokenImages(page);
  const shot = await s.screenshot(page);
  await page.close();
  const text = fs.readFileSync(file, 'utf8');
  const faults = states.map((state, i) => s.checkScreen(shot, screens[i], state, pictures(text, i)));
  return { screens, faults, errors, requests, images };
}

test('the demo at 1280, 1024 and 800 shows each visible object where the state record puts it', async () => {
  const file = s.preview(s.demo, ['--resolution', 'all']);
  const states = [1280, 1024, 800].map((r) =>
    s.stateAfter(s.projectCopy({ Resolution: r }), { screen: `${r}x${heights[r]}` }));
  const drawn = await drawnAsStated(file, states);
  assert.deepEqual(drawn.screens.map((g) => [g.width, g.height]), [[1280, 1024], [1024, 768], [800, 600]]);
  assert.deepEqual(drawn.screens.map((g) => g.caption),
    ['1280 x 1024 on a screen of 1280 x 1024', '1024 x 768 on a screen of 1024 x 768', '800 x 600 on a screen of 800 x 600']);
  assert.deepEqual(drawn.faults, [[], [], []]);
  assert.deepEqual(drawn.errors, []);
  assert.deepEqual(drawn.requests, []);
  assert.deepEqual(drawn.images.broken, []);
  assert.equal(drawn.images.count, 9);  // logo, maker's logo and supplier's logo, three times
  assert.equal(drawn.images.embedded, 3);  // each picture once
});

for (const atMs of [500, 1150]) {
  test(`the turning logo ${atMs} ms after the start`, async () => {
    const project = s.projectCopy();
    const file = s.preview(project, ['--at', String(atMs)]);
    const state = s.stateAfter(project, { atMs });
    const visible = ['Logo(0)', 'Logo(1)'].filter((n) => state.objects[n].visible);
    assert.equal(visible.length, 1);
    if (atMs === 1150) assert.match(state.objects[visible[0]].picture, /StartScreen_Logo_1\.bmp$/);
    else assert.ok(state.objects[visible[0]].width < 2700);
    const drawn = await drawnAsStated(file, [state]);
    assert.deepEqual(drawn.faults, [[]]);
    assert.deepEqual(drawn.errors, []);
  });
}

test('without a supplier the design label and image leave no pixels', async () => {
  const project = s.projectCopy({ Supplier: null });
  const file = s.preview(project);
  const state = s.stateAfter(project);
  assert.equal(state.objects.DesignLabel.visible, false);
  assert.equal(state.objects.DesignImage.visible, false);
  const drawn = await drawnAsStated(file, [state]);
  assert.deepEqual(drawn.faults, [[]]);
  assert.doesNotMatch(fs.readFileSync(file, 'utf8'), /data-object="Design/);
});

test('a display too small shows what the runtime then shows, with the reason as caption', async () => {
  const file = s.preview(s.demo, ['--screen', '1024x768']);
  const state = s.stateAfter(s.projectCopy(), { screen: '1024x768' });
  assert.equal(state.fields.ResolutionOk, false);
  const drawn = await drawnAsStated(file, [state]);
  const [first, message, ...why] = drawn.screens[0].caption.split('\n');
  assert.equal(first, '1280 x 1024 (the configured resolution) on a screen of 1024 x 768: display too small');
  assert.equal(message, 'This visualization needs a screen of at least 1280 x 1024 pixels.');
  // In the words of check's diagnostic, a line at a time.
  assert.equal(why.join(' '), 'Resolution=1280 is wider than the screen of 1024 x 768: the start says that the ' +
    'screen is too small (naming 1280 x 1024, the size it would take) and runs nothing, so no value is transferred, ' +
    'no program started and there is no hand-over to picture 2101');
  assert.deepEqual(drawn.faults, [[]]);
});

test('a project text with <, & and " draws as text', async () => {
  const version = '4.2 <beta> & "rc" \xe6';
  const project = s.projectCopy({ Version: version });
  const file = s.preview(project);
  const state = s.stateAfter(project);
  const { width, height } = s.svgSize(file);
  const { page, errors } = await s.open(browser, file, { width, height });
  const texts = await page.$$eval('g[data-object] text', (ts) => ts.map((t) => t.textContent));
  const shot = await s.screenshot(page);
  await page.close();
  assert.ok(texts.includes(`Version ${version.replace('\xe6', 'æ')}`), texts.join(' | '));
  assert.ok(texts.some((t) => t.startsWith('Copyright © 1996 - 2026')));
  assert.deepEqual(errors, []);
  assert.deepEqual(s.checkScreen(shot, { width: 1280, height: 1024 }, state, pictures(fs.readFileSync(file, 'utf8'), 0)), []);
});

// The check itself must notice a drawing that is off by a few pixels.
for (const [object, shift] of [['Kelmar', '0,4'], ['Logo(0)', '4,0'], ['DesignImage', '-3,0'], ['Kelmar', '0,-3']]) {
  test(`an object drawn ${shift} pixels off (${object}) is noticed`, async () => {
    const project = s.projectCopy();
    const file = s.preview(project, [], { STARTSCREEN_PREVIEW_SHIFT: `${object}:${shift}` });
    const drawn = await drawnAsStated(file, [s.stateAfter(project)]);
    assert.ok(drawn.faults[0].some((f) => f.startsWith(`${object}:`)), drawn.faults[0].join('\n'));
  });
}

// The supplier's logo keeps its name ending in .bmp whatever kind of file it is; the picture
// loader goes by the content, and so does the drawing. Each of these is 16 x 8 pixels of one red.
const red = [0xc8, 0x1e, 0x1e];
const logos = {
  gif: Buffer.from('R0lGODlhEAAIAPAAAMgeHgAAACH5BAAAAAAALAAAAAAQAAgAAAIKhI+py+0Po5ysAAA7', 'base64'),
  jpeg: Buffer.from('/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAIBAQEBAQIBAQECAgICAgQDAgICAgUEBAMEBgUGBgYFBgYGBwkIBgcJBwYGCAsICQoKCgoKBggLDAsKDAkKCgr/2wBDAQICAgICAgUDAwUKBwYHCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgr/wAARCAAIABADAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAj/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFgEBAQEAAAAAAAAAAAAAAAAAAAcJ/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AkNC2qgD/2Q==', 'base64'),
  png: (() => {
    const { PNG } = require('pngjs');
    const png = new PNG({ width: 16, height: 8 });
    for (let i = 0; i < 16 * 8; i++) png.data.set([...red, 255], i * 4);
    return PNG.sync.write(png);
  })(),
};
for (const [kind, bytes] of Object.entries(logos)) {
  test(`a supplier's logo that is a ${kind.toUpperCase()} file fills its frame`, async () => {
    const project = s.projectCopy();
    fs.writeFileSync(path.join(project, 'StartScreen', 'StartScreen_NordpackLogo.bmp'), bytes);
    const file = s.preview(project);
    const state = s.stateAfter(project);
    assert.notEqual(state.objects.DesignImage.picture, null);
    const { width, height } = s.svgSize(file);
    const { page, errors } = await s.open(browser, file, { width, height });
    const type = await page.$eval('use[data-object="DesignImage"]',
      (use, hrefOf) => new Function(`return (${hrefOf})`)()(use).split(',')[0], s.pictureHref.toString());
    const images = await s.brokenImages(page);
    const shot = await s.screenshot(page);
    await page.close();
    assert.equal(type, `data:image/${kind};base64`);
    assert.deepEqual(images.broken, []);
    assert.deepEqual(errors, []);
    const o = state.objects.DesignImage;
    for (const [fx, fy] of [[0.5, 0.5], [0.02, 0.05], [0.98, 0.95]]) {
      const got = shot.at((o.left + fx * o.width) / 15, (o.top + fy * o.height) / 15);
      assert.ok(got.every((v, k) => Math.abs(v - red[k]) <= 12), `${got} at ${fx},${fy}`);
    }
  });
}

test('in a right-to-left language each label starts at its right edge', async () => {
  const project = s.projectCopy();
  const presets = path.join(project, 'drive-c', 'KelmarPresets.ini');
  fs.writeFileSync(presets, fs.readFileSync(presets, 'latin1').replace(/^Language=.*$/m, 'Language=1025'), 'latin1');
  const file = s.preview(project);
  const state = s.stateAfter(project);
  const { width, height } = s.svgSize(file);
  const { page } = await s.open(browser, file, { width, height });
  const shot = await s.screenshot(page);
  await page.close();
  assert.deepEqual(s.checkScreen(shot, { width: 1280, height: 1024 }, state, pictures(fs.readFileSync(file, 'utf8'), 0)), []);
  for (const name of ['CopyRightInd', 'DesignLabel', 'VersionInd', 'ServicePackInd']) {
    const o = state.objects[name];
    assert.equal(o.alignment, 3, name);
    // The dark columns of the label's text: they end at its right edge, and its left third is empty.
    const columns = [];
    for (let x = Math.ceil(o.left / 15); x < (o.left + o.width) / 15; x++)
      for (let y = Math.ceil(o.top / 15); y < (o.top + o.height) / 15; y++)
        if (s.dark(shot.at(x, y))) { columns.push(x); break; }
    const right = (o.left + o.width) / 15;
    assert.ok(columns.length > 0 && right - Math.max(...columns) < 8, `${name}: text ends at ${Math.max(...columns)}, edge ${right}`);
    assert.ok(Math.min(...columns) > o.left / 15 + o.width / 15 / 3, `${name}: text starts at ${Math.min(...columns)}`);
  }
});

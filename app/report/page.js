// The script of quorvane-analyze's HTML report: reads the report's data from
// the JSON element #report-data and draws the header, the charts (uPlot),
// the map (SVG), the rates of change and the CSV download. Every text from the data is shown
// through textContent or an SVG text node, never as markup.
(function () {
  'use strict';

  var started = performance.now();
  // The widths to draw in, measured before the page grows: a measure later
  // would lay out the long lists of files.
  var chartsWidth = document.getElementById('charts').clientWidth || 900;
  var mapWidth = document.getElementById('map').clientWidth || 900;
  var data = JSON.parse(document.getElementById('report-data').textContent);
  var SVG = 'http://www.w3.org/2000/svg';
  var files = data.files;
  var years = data.years;
  var band = data.band;

  // ---- Codes: characters of A-Z a-z 0-9 - _, 6 bits each, most significant first.

  var ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  var DIGIT = new Int32Array(128);
  for (var a = 0; a < 64; a++) DIGIT[ALPHABET.charCodeAt(a)] = a;

  // Codes of two characters (12 bits).
  function decodeCodes2(text) {
    var codes = new Uint16Array(text.length / 2);
    for (var i = 0, p = 0; i < codes.length; i++, p += 2) {
      codes[i] = (DIGIT[text.charCodeAt(p)] << 6) | DIGIT[text.charCodeAt(p + 1)];
    }
    return codes;
  }

  // A series of 18-bit codes (three characters) spread over [min, max]; the
  // largest code is no value (NaN).
  var SERIES_NONE = (1 << 18) - 1;
  function decodeSeries(text, min, max) {
    var step = (max - min) / (SERIES_NONE - 1);
    var values = new Float64Array(text.length / 3);
    for (var i = 0, p = 0; i < values.length; i++, p += 3) {
      var code = (DIGIT[text.charCodeAt(p)] << 12) | (DIGIT[text.charCodeAt(p + 1)] << 6) | DIGIT[text.charCodeAt(p + 2)];
      values[i] = code === SERIES_NONE ? NaN : min + code * step;
    }
    return values;
  }

  // The values as uPlot takes a series: null for no value.
  function plotSeries(values) {
    return Array.prototype.map.call(values, function (value) { return isNaN(value) ? null : value; });
  }

  // Populations: 0 not occupied, 1 to 4095 spread over the logarithms of [min, max].
  var POPULATION_TOP = (1 << 12) - 1;
  function populationOf(code, scale) {
    if (code === 0) return 0;
    if (!(scale.max > scale.min)) return scale.min;
    return Math.exp(Math.log(scale.min) + ((code - 1) / (POPULATION_TOP - 1)) * (Math.log(scale.max) - Math.log(scale.min)));
  }

  function isNumber(value) {
    return typeof value === 'number' && isFinite(value);
  }

  var numberFormat = new Intl.NumberFormat('en-US', { maximumSignificantDigits: 5 });
  var compactFormat = new Intl.NumberFormat('en-US', { notation: 'compact', maximumSignificantDigits: 4 });
  function format(value) {
    if (value === null || value === undefined || isNaN(value)) return 'NA';
    if (!isFinite(value)) return value > 0 ? 'Inf' : '-Inf';
    var size = Math.abs(value);
    if (size !== 0 && (size >= 1e9 || size < 1e-4)) return value.toPrecision(4);
    return numberFormat.format(value);
  }

  // An axis label: large numbers short, such as 1.2M.
  function formatTick(value) {
    return Math.abs(value) >= 1e5 && Math.abs(value) < 1e15 ? compactFormat.format(value) : format(value);
  }

  function element(tag, text, className) {
    var node = document.createElement(tag);
    if (text !== undefined) node.textContent = text;
    if (className) node.className = className;
    return node;
  }

  // Lists longer than this start closed, under a summary: the browser
  // then lays out their entries only when the reader opens them.
  var LONG_LIST = 50;
  function collapsed(content, summary) {
    var details = element('details', undefined, 'long-list');
    details.appendChild(element('summary', summary));
    content.parentNode.insertBefore(details, content);
    details.appendChild(content);
    return details;
  }

  function svgElement(tag, attributes) {
    var node = document.createElementNS(SVG, tag);
    for (var name in attributes) node.setAttribute(name, attributes[name]);
    return node;
  }

  // ---- Colours

  var PALETTE = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#17becf', '#8c564b', '#e377c2',
    '#7f7f7f', '#bcbd22', '#393b79', '#637939'];
  // The files' grey lines: the more files, the fainter each, so that the
  // band and the median stay visible over a thousand lines.
  var greyAlpha = Math.max(0.04, Math.min(0.45, 8 / Math.max(1, files.length)));
  var GREY = 'rgba(90, 90, 90, ' + greyAlpha.toFixed(3) + ')';
  var MEDIAN = '#0b3d91';
  var BAND_FILL = 'rgba(31, 119, 180, 0.2)';
  function fileColour(i) {
    return band ? GREY : PALETTE[i % PALETTE.length];
  }

  // A sequential scale from dark purple over blue and green to yellow; t from 0 to 1.
  var RAMP = [[68, 1, 84], [65, 68, 135], [42, 120, 142], [34, 168, 132], [122, 209, 81], [253, 231, 37]];
  function ramp(t) {
    t = Math.min(1, Math.max(0, isNumber(t) ? t : 0)) * (RAMP.length - 1);
    var i = Math.min(RAMP.length - 2, Math.floor(t));
    var f = t - i;
    var c = RAMP[i].map(function (v, k) { return Math.round(v + f * (RAMP[i + 1][k] - v)); });
    return 'rgb(' + c.join(',') + ')';
  }

  // ---- Header

  var report = { data: data, charts: [], hidden: files.map(function () { return false; }) };
  window.quorvaneReport = report;

  (function header() {
    var parts = [];
    if (data.version) parts.push('Quorvane ' + data.version);
    if (data.date) parts.push(data.date);
    parts.push(files.length === 1 ? '1 file' : format(files.length) + ' files');
    if (years.length) parts.push('years ' + years[0] + '\u2013' + years[years.length - 1]);
    document.getElementById('meta').textContent = parts.join(' \u00b7 ');
    document.title = 'Quorvane report: ' + (files.length === 1 ? files[0].path : format(files.length) + ' files');
    var body = document.querySelector('#files tbody');
    files.forEach(function (file) {
      var row = document.createElement('tr');
      row.appendChild(element('td', file.path, 'path'));
      row.appendChild(element('td', file.first === null ? 'none' : file.first + '\u2013' + file.last));
      row.appendChild(element('td', isNumber(file.patches) ? String(file.patches) : 'NA'));
      body.appendChild(row);
    });
    if (files.length > LONG_LIST) {
      collapsed(document.getElementById('files').parentNode, 'Show the list of the ' + format(files.length) + ' files');
    }
    var settings = document.getElementById('settings');
    if (!data.settings.length) settings.appendChild(element('li', 'defaults'));
    data.settings.forEach(function (text) { settings.appendChild(element('li', text)); });
  })();

  // ---- Hiding files: the legend calls hide, which tells the charts and the map.

  var onHide = [];
  report.hide = function (i, hidden) {
    report.hidden[i] = hidden;
    onHide.forEach(function (listener) { listener(i, hidden); });
    var button = document.querySelector('#legend button[data-file="' + i + '"]');
    if (button) button.setAttribute('aria-pressed', String(!hidden));
  };

  // A legend entry: a button with a swatch of the colour (none for null).
  function legendButton(label, colour) {
    var button = document.createElement('button');
    button.type = 'button';
    button.setAttribute('aria-pressed', 'true');
    if (colour !== null) {
      var swatch = element('span', undefined, 'swatch');
      swatch.style.background = colour;
      button.appendChild(swatch);
    }
    button.appendChild(document.createTextNode(label));
    return button;
  }

  var legend = document.getElementById('legend');
  var bandShown = true;
  var onBand = [];
  if (band) {
    var medianButton = legendButton('median across files', MEDIAN);
    medianButton.addEventListener('click', function () {
      bandShown = !bandShown;
      medianButton.setAttribute('aria-pressed', String(bandShown));
      onBand.forEach(function (listener) { listener(bandShown); });
    });
    legend.appendChild(medianButton);
    var bandKey = element('span', '5\u201395 % band across files', 'note');
    var bandSwatch = element('span', undefined, 'swatch band');
    bandSwatch.style.background = BAND_FILL;
    bandKey.insertBefore(bandSwatch, bandKey.firstChild);
    legend.appendChild(bandKey);
    legend.appendChild(element('span', 'Files, each a thin grey line (click one to hide it):', 'group'));
  }
  // The files, grey with the band; a click hides or shows one.
  var fileList = element('div', undefined, 'legend-files');
  legend.appendChild(fileList);
  files.forEach(function (file, i) {
    var button = legendButton(file.path, band ? null : fileColour(i));
    button.setAttribute('data-file', String(i));
    fileList.appendChild(button);
  });
  if (files.length > LONG_LIST) collapsed(fileList, 'Show the ' + format(files.length) + ' files');
  legend.addEventListener('click', function (event) {
    var button = event.target.closest('button[data-file]');
    if (button) report.hide(Number(button.getAttribute('data-file')), button.getAttribute('aria-pressed') === 'true');
  });

  // ---- Tooltip

  var tooltip = document.getElementById('tooltip');
  function showTip(lines, clientX, clientY) {
    tooltip.textContent = '';
    lines.forEach(function (line, k) {
      tooltip.appendChild(element('div', line, k === 0 ? 'title' : undefined));
    });
    tooltip.hidden = false;
    var width = tooltip.offsetWidth, height = tooltip.offsetHeight;
    var left = clientX + 14, top = clientY + 14;
    if (left + width > window.innerWidth - 4) left = Math.max(4, clientX - width - 14);
    if (top + height > window.innerHeight - 4) top = Math.max(4, clientY - height - 14);
    tooltip.style.left = left + 'px';
    tooltip.style.top = top + 'px';
  }
  function hideTip() {
    tooltip.hidden = true;
  }

  // ---- Charts

  var unit = data.unit;
  function chartLabel(chart) {
    switch (chart.kind) {
      case 'share': return 'Occupied share';
      case 'population': return 'Total population';
      case 'area': return 'Home-range area (' + (unit === 'km' ? 'km\u00b2' : 'map units\u00b2') + ')';
      default:
        var name = chart.column.replace(/_km$/, '').replace(/_/g, ' ');
        return name.charAt(0).toUpperCase() + name.slice(1) + ' (' + unit + ')';
    }
  }

  var YEAR_STEPS = [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000, 20000, 50000, 100000];
  var chartsBox = document.getElementById('charts');
  var activeChart = null;
  var marker = element('div', undefined, 'marker');

  var chartWidth = 0;

  function measureChartWidth() {
    chartWidth = chartsWidth >= 900 ? Math.floor((chartsWidth - 20) / 2) : chartsWidth;
  }

  // With the band, the files' thin grey lines are drawn onto the chart's
  // canvas under the band, in one stroke, rather than as a series each.
  function drawFileLines(u, entry) {
    var ctx = u.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
    ctx.clip();
    ctx.beginPath();
    var xs = years.map(function (year) { return u.valToPos(year, 'x', true); });
    entry.files.forEach(function (values, f) {
      if (report.hidden[f]) return;
      var pen = false;
      for (var k = 0; k < values.length; k++) {
        if (isNaN(values[k])) { pen = false; continue; }
        var y = u.valToPos(values[k], 'y', true);
        if (pen) ctx.lineTo(xs[k], y); else ctx.moveTo(xs[k], y);
        pen = true;
      }
    });
    ctx.strokeStyle = GREY;
    ctx.lineWidth = 0.7 * uPlot.pxRatio;
    ctx.stroke();
    ctx.restore();
  }

  function makeChart(chart) {
    var box = element('div', undefined, 'chart');
    chartsBox.appendChild(box);
    var label = chartLabel(chart);
    if (!isNumber(chart.min) || !years.length) {
      box.appendChild(element('div', label, 'u-title'));
      box.appendChild(element('div', 'No values to draw.', 'empty'));
      return;
    }
    var entry = { column: chart.column, kind: chart.kind, plot: null, band: null,
      files: files.map(function (file, i) { return decodeSeries(chart.files[i], chart.min, chart.max); }) };
    var series = [{ label: 'year' }];
    var plotData = [years];
    var hooks = { setCursor: [function (u) { chartTip(u, entry); }] };
    if (band) {
      entry.band = {
        low: decodeSeries(chart.low, chart.min, chart.max),
        high: decodeSeries(chart.high, chart.min, chart.max),
        median: decodeSeries(chart.median, chart.min, chart.max),
      };
      series.push({ label: '5 %', stroke: 'rgba(31, 119, 180, 0.55)', width: 1, points: { show: false } },
        { label: '95 %', stroke: 'rgba(31, 119, 180, 0.55)', width: 1, points: { show: false } },
        { label: 'median', stroke: MEDIAN, width: 2.4, points: { show: false } });
      plotData.push(plotSeries(entry.band.low), plotSeries(entry.band.high), plotSeries(entry.band.median));
      hooks.drawAxes = [function (u) { drawFileLines(u, entry); }];
    } else {
      files.forEach(function (file, i) {
        series.push({ label: file.path, stroke: fileColour(i), width: 1.6, points: { show: years.length <= 40, size: 4 } });
        plotData.push(plotSeries(entry.files[i]));
      });
    }
    // The y range of every file's values, also those outside the band.
    var range = uPlot.rangeNum(chart.min, chart.max, 0.1, true);
    entry.plot = new uPlot({
      title: label,
      width: chartWidth,
      height: 260,
      legend: { show: false },
      scales: { x: { time: false }, y: { range: function () { return range; } } },
      cursor: { sync: { key: 'years' }, points: { show: false }, drag: { x: true, y: false } },
      series: series,
      bands: band ? [{ series: [2, 1], fill: BAND_FILL }] : [],
      axes: [
        { incrs: YEAR_STEPS, values: function (u, ticks) { return ticks.map(String); } },
        { size: 64, values: function (u, ticks) { return ticks.map(formatTick); } },
      ],
      hooks: hooks,
    }, plotData, box);
    var over = entry.plot.over;
    over.addEventListener('mouseenter', function () { activeChart = entry; });
    over.addEventListener('mouseleave', function () {
      activeChart = null;
      hideTip();
      if (marker.parentNode) marker.parentNode.removeChild(marker);
    });
    report.charts.push(entry);
  }

  // Shows the year under the cursor: the nearest visible file's value, and
  // with the band the median and the band.
  function chartTip(u, entry) {
    if (activeChart !== entry) return;
    var idx = u.cursor.idx;
    if (idx === null || idx === undefined || u.cursor.left < 0) {
      hideTip();
      return;
    }
    var best = -1, bestDistance = Infinity;
    entry.files.forEach(function (values, i) {
      if (report.hidden[i] || isNaN(values[idx])) return;
      var distance = Math.abs(u.valToPos(values[idx], 'y') - u.cursor.top);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    });
    var lines = [String(years[idx]) + ' \u00b7 ' + chartLabel(entry)];
    if (band) {
      lines.push('median ' + format(entry.band.median[idx]) + ', 5\u201395 %: ' +
        format(entry.band.low[idx]) + ' \u2013 ' + format(entry.band.high[idx]));
    }
    if (best >= 0 && (!band || bestDistance < 30)) {
      var value = entry.files[best][idx];
      lines.push(files[best].path + ': ' + format(value));
      u.over.appendChild(marker);
      marker.style.left = u.valToPos(years[idx], 'x') + 'px';
      marker.style.top = u.valToPos(value, 'y') + 'px';
      marker.style.borderColor = band ? '#333' : fileColour(best);
    } else if (marker.parentNode) {
      marker.parentNode.removeChild(marker);
    }
    var box = u.over.getBoundingClientRect();
    showTip(lines, box.left + u.cursor.left, box.top + u.cursor.top);
  }

  if (!files.length) {
    document.getElementById('charts-note').textContent = 'No file could be analysed.';
  } else {
    document.getElementById('charts-note').textContent = band
      ? 'Each file is a thin grey line; the median and the 5\u201395 % band are taken across the files in each year. ' +
        'Hover for values, drag to zoom in, double-click to zoom out.'
      : 'One line per file. Hover for values, drag to zoom in, double-click to zoom out; click a file in the legend to hide it.';
    measureChartWidth();
    data.charts.forEach(makeChart);
  }

  onHide.push(function (i, hidden) {
    report.charts.forEach(function (entry) {
      if (band) entry.plot.redraw(false, false);
      else entry.plot.setSeries(i + 1, { show: !hidden });
    });
  });
  onBand.push(function (shown) {
    report.charts.forEach(function (entry) {
      [1, 2, 3].forEach(function (s) { entry.plot.setSeries(s, { show: shown }); });
    });
  });

  // ---- Map

  var map = data.map;
  var tracks = data.tracks;
  var mapBox = document.getElementById('map');
  var slider = document.getElementById('year');
  var colourSelect = document.getElementById('colour');
  var mapYears = map ? map.years : [];
  var populations = map ? map.population.years.map(decodeCodes2) : [];
  var trackPoints = tracks ? tracks.files.map(function (xy) {
    return [decodeSeries(xy[0], tracks.x.min, tracks.x.max), decodeSeries(xy[1], tracks.y.min, tracks.y.max)];
  }) : [];
  var drawn = null;  // the elements that a change of year or colour redraws

  // A tick step of 1, 2 or 5 times a power of ten giving about count ticks.
  function tickStep(span, count) {
    var raw = span / count;
    var power = Math.pow(10, Math.floor(Math.log10(raw)));
    var steps = [1, 2, 5, 10];
    for (var k = 0; k < steps.length; k++) if (raw <= steps[k] * power) return steps[k] * power;
    return 10 * power;
  }

  function ticks(from, to, count) {
    var span = to - from;
    if (!(span > 0) || !isFinite(span)) return [];
    var step = tickStep(span, count);
    var first = Math.ceil(from / step), last = Math.floor(to / step);
    var list = [];
    for (var n = first; n <= last && list.length < 50; n++) list.push(n * step + 0);  // + 0: no -0
    return list;
  }

  function drawMap() {
    mapBox.textContent = '';
    var width = Math.max(360, Math.min(mapWidth, 1160));
    var height = Math.round(Math.min(width * 0.72, 640));
    var margin = { left: 72, right: 16, top: 12, bottom: 46 };
    var plotWidth = width - margin.left - margin.right, plotHeight = height - margin.top - margin.bottom;

    // The extent of the patches and the track points, one scale for both axes.
    var minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    function extend(x, y) {
      if (!isNumber(x) || !isNumber(y)) return;
      minX = Math.min(minX, x); maxX = Math.max(maxX, x);
      minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    }
    if (map) map.x.forEach(function (x, i) { extend(x, map.y[i]); });
    trackPoints.forEach(function (xy) { xy[0].forEach(function (x, k) { extend(x, xy[1][k]); }); });
    if (minX > maxX) { minX = minY = 0; maxX = maxY = 1; }
    var spanX = maxX - minX, spanY = maxY - minY;
    var span = Math.max(spanX, spanY);
    if (!(span > 0)) span = Math.max(Math.abs(minX), Math.abs(minY), 1) * 0.1;
    spanX = Math.max(spanX, span * 0.05);
    spanY = Math.max(spanY, span * 0.05);
    var scale = Math.min(plotWidth / (spanX * 1.08), plotHeight / (spanY * 1.08));
    var centreX = (minX + maxX) / 2, centreY = (minY + maxY) / 2;
    var fromX = centreX - plotWidth / 2 / scale, toX = centreX + plotWidth / 2 / scale;
    var fromY = centreY - plotHeight / 2 / scale, toY = centreY + plotHeight / 2 / scale;
    function X(x) { return margin.left + (x - fromX) * scale; }
    function Y(y) { return margin.top + plotHeight - (y - fromY) * scale; }

    var svg = svgElement('svg', { width: width, height: height, viewBox: '0 0 ' + width + ' ' + height, role: 'img' });
    svg.appendChild(svgElement('rect', { x: margin.left, y: margin.top, width: plotWidth, height: plotHeight, fill: '#fbfbf8', stroke: '#ccc' }));

    // Axes with ticks and grid lines.
    var axes = svgElement('g', { class: 'axes', fill: '#444' });
    ticks(fromX, toX, 8).forEach(function (x) {
      var px = X(x);
      axes.appendChild(svgElement('line', { x1: px, x2: px, y1: margin.top, y2: margin.top + plotHeight, stroke: '#eee' }));
      var label = svgElement('text', { x: px, y: margin.top + plotHeight + 16, 'text-anchor': 'middle' });
      label.textContent = format(x);
      axes.appendChild(label);
    });
    ticks(fromY, toY, 6).forEach(function (y) {
      var py = Y(y);
      axes.appendChild(svgElement('line', { x1: margin.left, x2: margin.left + plotWidth, y1: py, y2: py, stroke: '#eee' }));
      var label = svgElement('text', { x: margin.left - 6, y: py + 4, 'text-anchor': 'end' });
      label.textContent = format(y);
      axes.appendChild(label);
    });
    var xTitle = svgElement('text', { x: margin.left + plotWidth / 2, y: height - 8, 'text-anchor': 'middle' });
    xTitle.textContent = 'x (' + unit + ')';
    axes.appendChild(xTitle);
    var yTitle = svgElement('text', { transform: 'translate(16,' + (margin.top + plotHeight / 2) + ') rotate(-90)', 'text-anchor': 'middle' });
    yTitle.textContent = 'y (' + unit + ')';
    axes.appendChild(yTitle);
    svg.appendChild(axes);

    function hullPath(corners) {
      var points = [];
      corners.forEach(function (i) {
        if (isNumber(map.x[i]) && isNumber(map.y[i])) points.push(X(map.x[i]).toFixed(1) + ',' + Y(map.y[i]).toFixed(1));
      });
      return points.join(' ');
    }
    var hulls = svgElement('g', { class: 'hulls' });
    var firstHull = null, lastHull = null, yearHull = null;
    if (map && mapYears.length) {
      firstHull = svgElement('polygon', { class: 'hull first', points: hullPath(map.hulls[0]), fill: 'rgba(74,144,217,0.10)', stroke: '#4a90d9', 'stroke-width': 1.5, 'stroke-dasharray': '6 4' });
      lastHull = svgElement('polygon', { class: 'hull last', points: hullPath(map.hulls[mapYears.length - 1]), fill: 'rgba(217,83,79,0.08)', stroke: '#d9534f', 'stroke-width': 1.5 });
      yearHull = svgElement('polygon', { class: 'hull year', fill: 'rgba(255,140,0,0.10)', stroke: '#e07b00', 'stroke-width': 2.2 });
      hulls.appendChild(firstHull);
      hulls.appendChild(lastHull);
      hulls.appendChild(yearHull);
    }
    svg.appendChild(hulls);

    // The patches, sized by their density on the map.
    var patchGroup = svgElement('g', { class: 'patches' });
    var circles = [];
    if (map) {
      var radius = Math.max(1.8, Math.min(7, 0.3 * Math.sqrt(plotWidth * plotHeight / Math.max(1, map.names.length))));
      map.names.forEach(function (name, i) {
        if (!isNumber(map.x[i]) || !isNumber(map.y[i])) return;
        var circle = svgElement('circle', { class: 'patch', cx: X(map.x[i]).toFixed(1), cy: Y(map.y[i]).toFixed(1), r: radius.toFixed(1), 'stroke-width': Math.min(1.5, radius / 2.5).toFixed(2), 'data-i': i });
        circles.push(circle);
        patchGroup.appendChild(circle);
      });
    }
    svg.appendChild(patchGroup);

    // Every file's weighted-centre track, broken where a year has no centre,
    // and its point in the year on the slider: with the band, all files'
    // grey tracks as one path and their points as another.
    var trackGroup = svgElement('g', { class: 'tracks' });
    var pointGroup = svgElement('g', { class: 'track-points' });
    var trackPaths = [], yearPoints = [];
    if (band) {
      trackPaths.push(svgElement('path', { class: 'track', stroke: 'rgba(40,40,40,' + Math.min(0.6, 2 * greyAlpha).toFixed(3) + ')', 'stroke-width': 0.8 }));
      yearPoints.push(svgElement('path', { class: 'track-point', fill: 'rgba(20,20,20,' + Math.min(0.8, 3 * greyAlpha).toFixed(3) + ')' }));
    } else {
      trackPoints.forEach(function (xy, f) {
        trackPaths.push(svgElement('path', { class: 'track', d: trackPath(f, X, Y), stroke: fileColour(f), 'stroke-width': 1.8, 'data-file': f }));
        yearPoints.push(svgElement('circle', { class: 'track-point', r: 3.5, fill: fileColour(f), stroke: '#fff', 'stroke-width': 1, 'data-file': f }));
      });
    }
    trackPaths.forEach(function (path) { trackGroup.appendChild(path); });
    yearPoints.forEach(function (point) { pointGroup.appendChild(point); });
    svg.appendChild(trackGroup);
    if (trackPoints.length === 1) labelTrackEnds(svg, trackPoints[0], X, Y);
    svg.appendChild(pointGroup);
    mapBox.appendChild(svg);

    patchGroup.addEventListener('mousemove', function (event) {
      var i = Number(event.target.getAttribute('data-i'));
      if (event.target.tagName !== 'circle' || isNaN(i)) return;
      showTip(patchLines(i), event.clientX, event.clientY);
    });
    patchGroup.addEventListener('mouseleave', hideTip);

    drawn = { svg: svg, circles: circles, trackPaths: trackPaths, yearPoints: yearPoints, firstHull: firstHull, lastHull: lastHull, yearHull: yearHull, hullPath: hullPath, X: X, Y: Y };
    report.map = drawn;
    drawTracks();
    drawYear();
  }

  // The path of file f's track, broken where a year has no centre.
  function trackPath(f, X, Y) {
    var d = '', pen = false, xy = trackPoints[f];
    for (var k = 0; k < years.length; k++) {
      var x = xy[0][k], y = xy[1][k];
      if (isNaN(x) || isNaN(y)) { pen = false; continue; }
      d += (pen ? 'L' : 'M') + X(x).toFixed(1) + ' ' + Y(y).toFixed(1);
      pen = true;
    }
    return d;
  }

  // Shows the tracks of the files that are not hidden.
  function drawTracks() {
    if (band) {
      drawn.trackPaths[0].setAttribute('d', trackPoints.map(function (xy, f) {
        return report.hidden[f] ? '' : trackPath(f, drawn.X, drawn.Y);
      }).join(''));
    } else {
      drawn.trackPaths.forEach(function (path, f) { path.style.display = report.hidden[f] ? 'none' : ''; });
    }
  }

  // The first and the last year of a track beside its ends.
  function labelTrackEnds(svg, xy, X, Y) {
    var ends = [];
    for (var k = 0; k < years.length; k++) if (!isNaN(xy[0][k]) && !isNaN(xy[1][k])) ends.push(k);
    if (!ends.length) return;
    var first = ends[0], last = ends[ends.length - 1];
    (first === last ? [first] : [first, last]).forEach(function (k, n) {
      var x = X(xy[0][k]), y = Y(xy[1][k]);
      svg.appendChild(svgElement('circle', { class: 'track-end', cx: x.toFixed(1), cy: y.toFixed(1), r: 2.5, fill: '#222' }));
      var label = svgElement('text', { class: 'track-year', x: (x + 6).toFixed(1), y: (y + (n === 0 ? 14 : -6)).toFixed(1), fill: '#222' });
      label.textContent = String(years[k]);
      svg.appendChild(label);
    });
  }

  function yearIndex() {
    return Number(slider.value);
  }

  function patchLines(i) {
    var k = yearIndex();
    var lines = [map.names[i], 'x ' + format(map.x[i]) + ', y ' + format(map.y[i]) + ' (' + unit + ')'];
    if (isNumber(map.share[i])) lines.push('occupied in ' + format(map.share[i] * 100) + ' % of the years');
    if (map.first.length) lines.push(map.first[i] === null ? 'never occupied' : 'first occupied in ' + map.first[i]);
    if (mapYears.length) {
      var code = populations[k][i];
      lines.push(mapYears[k] + ': ' + (code === 0 ? 'not occupied' : 'population \u2248 ' + format(populationOf(code, map.population))));
    }
    return lines;
  }

  // Redraws what depends on the year and the colour: the patches, the
  // year's home range and the tracks' points.
  function drawYear() {
    if (!drawn) return;
    var k = yearIndex();
    var colourBy = colourSelect.value;
    if (map && mapYears.length) {
      var codes = populations[k];
      var logMin = Math.log(map.population.min), logMax = Math.log(map.population.max);
      drawn.circles.forEach(function (circle) {
        var i = Number(circle.getAttribute('data-i'));
        var occupied = codes[i] !== 0;
        var colour = colourBy === 'population'
          ? (occupied ? ramp(logMax > logMin ? (codes[i] - 1) / (POPULATION_TOP - 1) : 1) : '#999')
          : colourBy === 'first' ? firstColour(i) : ramp(map.share[i]);
        circle.setAttribute('fill', occupied ? colour : '#fff');
        circle.setAttribute('stroke', occupied ? 'rgba(0,0,0,0.45)' : colour);
        circle.setAttribute('class', occupied ? 'patch occupied' : 'patch');
      });
      // The year's home range, unless it is the first or the last year's.
      drawn.yearHull.setAttribute('points', drawn.hullPath(map.hulls[k]));
      drawn.yearHull.style.display = k > 0 && k < mapYears.length - 1 ? '' : 'none';
      document.getElementById('year-label').textContent = String(mapYears[k]);
    } else if (map) {
      drawn.circles.forEach(function (circle) {
        var i = Number(circle.getAttribute('data-i'));
        circle.setAttribute('fill', ramp(map.share[i]));
        circle.setAttribute('stroke', 'rgba(0,0,0,0.45)');
      });
    }
    var year = mapYears.length ? mapYears[k] : years[k];
    var position = years.indexOf(year);
    var dots = '';
    trackPoints.forEach(function (xy, f) {
      var x = position < 0 ? NaN : xy[0][position], y = position < 0 ? NaN : xy[1][position];
      var shown = !isNaN(x) && !isNaN(y) && !report.hidden[f];
      if (band) {
        // A dot of radius 2 as a path: two half circles.
        if (shown) dots += 'M' + (drawn.X(x) - 2).toFixed(1) + ' ' + drawn.Y(y).toFixed(1) + 'a2 2 0 1 0 4 0a2 2 0 1 0 -4 0';
        return;
      }
      var point = drawn.yearPoints[f];
      point.style.display = shown ? '' : 'none';
      if (!shown) return;
      point.setAttribute('cx', drawn.X(x).toFixed(1));
      point.setAttribute('cy', drawn.Y(y).toFixed(1));
    });
    if (band && drawn.yearPoints.length) drawn.yearPoints[0].setAttribute('d', dots);
    if (!mapYears.length && years.length) document.getElementById('year-label').textContent = String(year);
    drawMapLegend(colourBy);
  }

  // The first occupied years of the patches, from the earliest to the latest.
  var firstYears = map ? map.first.filter(isNumber) : [];
  var firstRange = firstYears.length ? [Math.min.apply(null, firstYears), Math.max.apply(null, firstYears)] : null;
  function firstColour(i) {
    var year = map.first[i];
    if (!isNumber(year)) return '#999';
    return ramp(firstRange[1] > firstRange[0] ? (year - firstRange[0]) / (firstRange[1] - firstRange[0]) : 0);
  }

  function legendSymbol(draw) {
    var svg = svgElement('svg', { width: 26, height: 14, viewBox: '0 0 26 14' });
    draw(svg);
    return svg;
  }

  function mapLegendItem(list, label, draw) {
    var item = document.createElement('li');
    item.appendChild(legendSymbol(draw));
    item.appendChild(document.createTextNode(label));
    list.appendChild(item);
  }

  function drawMapLegend(colourBy) {
    var list = document.getElementById('map-legend');
    list.textContent = '';
    if (map && mapYears.length) {
      var k = yearIndex();
      var ends = colourBy === 'population'
        ? ['population ' + format(map.population.min), format(map.population.max) + ' (log scale)']
        : colourBy === 'first'
          ? (firstRange ? ['first occupied in ' + firstRange[0], String(firstRange[1])] : ['never occupied', ''])
          : ['occupied in 0 %', '100 % of the years'];
      var scaleItem = document.createElement('li');
      scaleItem.appendChild(document.createTextNode(ends[0]));
      var bar = svgElement('svg', { width: 120, height: 12, viewBox: '0 0 120 12' });
      for (var s = 0; s < 24; s++) bar.appendChild(svgElement('rect', { x: s * 5, y: 0, width: 5.5, height: 12, fill: ramp(s / 23) }));
      scaleItem.appendChild(bar);
      scaleItem.appendChild(document.createTextNode(ends[1]));
      list.appendChild(scaleItem);
      mapLegendItem(list, 'not occupied in ' + mapYears[k], function (svg) {
        svg.appendChild(svgElement('circle', { cx: 13, cy: 7, r: 5, fill: '#fff', stroke: '#888', 'stroke-width': 1.5 }));
      });
      mapLegendItem(list, 'home range ' + mapYears[0], function (svg) {
        svg.appendChild(svgElement('rect', { x: 1, y: 2, width: 24, height: 10, fill: 'rgba(74,144,217,0.10)', stroke: '#4a90d9', 'stroke-dasharray': '6 4' }));
      });
      mapLegendItem(list, 'home range ' + mapYears[mapYears.length - 1], function (svg) {
        svg.appendChild(svgElement('rect', { x: 1, y: 2, width: 24, height: 10, fill: 'rgba(217,83,79,0.08)', stroke: '#d9534f' }));
      });
      if (k > 0 && k < mapYears.length - 1) mapLegendItem(list, 'home range ' + mapYears[k], function (svg) {
        svg.appendChild(svgElement('rect', { x: 1, y: 2, width: 24, height: 10, fill: 'rgba(255,140,0,0.10)', stroke: '#e07b00', 'stroke-width': 2 }));
      });
    }
    if (trackPoints.length) {
      mapLegendItem(list, trackPoints.length === 1 ? 'weighted centre' : 'weighted centre of each file', function (svg) {
        svg.appendChild(svgElement('line', { x1: 1, y1: 7, x2: 25, y2: 7, stroke: band ? '#777' : fileColour(0), 'stroke-width': 2 }));
        svg.appendChild(svgElement('circle', { cx: 13, cy: 7, r: 3, fill: band ? '#333' : fileColour(0) }));
      });
    }
  }

  (function setUpMap() {
    var note = document.getElementById('map-note');
    if (!map && !trackPoints.length) {
      document.getElementById('map-section').hidden = true;
      return;
    }
    var text = map ? 'Patches of ' : 'The weighted centres of the files; the map\u2019s file could not be analysed.';
    note.textContent = text;
    if (map) {
      note.appendChild(element('span', map.path, 'path'));
      var stride = mapYears.length > 1 && mapYears[1] - mapYears[0] > 1 ? ' The year slider steps through every ' + (mapYears[1] - mapYears[0]) + ' years.' : '';
      note.appendChild(document.createTextNode(
        (files.length > 1 ? ' (the first file) with the weighted-centre track of every file.' : ' with its weighted-centre track.') +
        ' Hover a patch for its values; move the slider or press the arrow keys to change the year.' + stride));
    }
    var count = mapYears.length || years.length;
    slider.max = String(Math.max(0, count - 1));
    slider.value = String(Math.max(0, count - 1));
    if (count < 2) slider.disabled = true;
    if (!map || !mapYears.length) colourSelect.disabled = true;
    slider.addEventListener('input', drawYear);
    colourSelect.addEventListener('change', drawYear);
    document.addEventListener('keydown', function (event) {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      var target = event.target;
      if (target === slider || /^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName)) return;
      var value = yearIndex() + (event.key === 'ArrowRight' ? 1 : -1);
      if (value < 0 || value > Number(slider.max)) return;
      slider.value = String(value);
      drawYear();
      event.preventDefault();
    });
    onHide.push(function (f, hidden) {
      if (!drawn) return;
      drawTracks();
      drawYear();
    });
    drawMap();
  })();

  report.setYear = function (year) {
    var list = mapYears.length ? mapYears : years;
    var k = list.indexOf(year);
    if (k < 0) return false;
    slider.value = String(k);
    drawYear();
    return true;
  };

  // ---- The rates of change

  (function setUpRates() {
    var rates = data.rates;
    var head = document.querySelector('#rates thead tr');
    var body = document.querySelector('#rates tbody');
    var note = document.getElementById('rates-note');
    var numbers = band
      ? ['slope per year, median', 'slope 5\u201395 %', 'SE, median', 'r\u00b2, median', 'n, median']
      : ['slope per year', 'SE', 'r\u00b2', 'n'];
    (band || files.length === 1 ? ['measure'] : ['file', 'measure']).concat(numbers).forEach(function (name, c, all) {
      head.appendChild(element('th', name, c >= all.length - numbers.length ? 'number' : undefined));
    });
    function row(cells, textCells) {
      var tr = document.createElement('tr');
      cells.forEach(function (cell, c) {
        tr.appendChild(element('td', cell, c < textCells ? (c === 0 && textCells === 2 ? 'path' : undefined) : 'number'));
      });
      body.appendChild(tr);
    }
    if (band) {
      rates.measures.forEach(function (measure, m) {
        row([measure, format(rates.median.slope[m]), format(rates.low.slope[m]) + ' to ' + format(rates.high.slope[m]),
          format(rates.median.se[m]), format(rates.median.r2[m]), format(rates.median.n[m])], 1);
      });
    } else {
      rates.measures.forEach(function (measure, m) {
        rates.files.forEach(function (file, f) {
          var cells = [measure, format(file.slope[m]), format(file.se[m]), format(file.r2[m]), format(file.n[m])];
          row(files.length === 1 ? cells : [files[f].path].concat(cells), files.length === 1 ? 1 : 2);
        });
      });
    }
    note.textContent = 'The least-squares line of each measure of the year table against the year, as ' +
      'quorvane-analyze --table rates fits it over every year with a value: its slope per year (in the ' +
      'measure\'s unit), the slope\'s standard error, r\u00b2 and the years used (n)' +
      (band ? '; for the ' + format(files.length) + ' files, the median across files and the 5th to 95th percentile of the slope.' : '.');
  })();

  // ---- The year table as CSV

  function csvField(text) {
    return /[",\n\r]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }
  function csvNumber(value) {
    if (value === null) return 'NA';
    return typeof value === 'string' ? value : String(value);
  }

  report.csv = function () {
    var table = data.table;
    var lines = [];
    if (table.exact) {
      lines.push(['file', 'year'].concat(table.columns).map(csvField).join(','));
      table.files.forEach(function (file, i) {
        var path = csvField(files[i].path);
        file.years.forEach(function (year, r) {
          var row = [path, String(year)];
          file.columns.forEach(function (column) { row.push(csvNumber(column[r])); });
          lines.push(row.join(','));
        });
      });
    } else {
      var header = ['year'];
      table.columns.forEach(function (name) { header.push(name + '_p05', name + '_median', name + '_p95'); });
      lines.push(header.map(csvField).join(','));
      table.years.forEach(function (year, r) {
        var row = [String(year)];
        table.columns.forEach(function (name, c) {
          row.push(csvNumber(table.low[c][r]), csvNumber(table.median[c][r]), csvNumber(table.high[c][r]));
        });
        lines.push(row.join(','));
      });
    }
    return lines.join('\n') + '\n';
  };

  (function setUpTable() {
    var note = document.getElementById('table-note');
    var rows = files.reduce(function (sum, file) { return sum + (file.first === null ? 0 : file.last - file.first + 1); }, 0);
    note.textContent = data.table.exact
      ? 'The year table of ' + (files.length === 1 ? 'the file' : 'the ' + format(files.length) + ' files') + ', ' + format(rows) +
        ' rows of ' + data.table.columns.length + ' columns, as quorvane-analyze writes it.'
      : 'The year table of the ' + format(files.length) + ' files is too large to keep in the page (' + format(rows) +
        ' rows): the download holds, for every year and column, the 5th percentile, the median and the 95th ' +
        'percentile across the files (6 significant digits). quorvane-analyze writes the whole table.';
    document.getElementById('download').addEventListener('click', function () {
      var blob = new Blob([report.csv()], { type: 'text/csv' });
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = data.table.exact ? 'quorvane-table.csv' : 'quorvane-table-summary.csv';
      document.body.appendChild(link);
      link.click();
      document.body.removeChild(link);
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
    });
  })();

  var resizeTimer = null;
  window.addEventListener('resize', function () {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(function () {
      chartsWidth = chartsBox.clientWidth || chartsWidth;
      mapWidth = mapBox.clientWidth || mapWidth;
      measureChartWidth();
      report.charts.forEach(function (entry) { entry.plot.setSize({ width: chartWidth, height: 260 }); });
      if (drawn) drawMap();
    }, 150);
  });

  report.startedAt = started;
  report.drawMilliseconds = performance.now() - started;
  report.ready = true;
})();

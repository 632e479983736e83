// The table of scripts/bench, from the JSON results of the benchmark executables:
//   node scripts/bench_table.js RESULTS_FOLDER ALL
// Prints a Markdown table (the README's) and exits 1 when a target is missed or a figure
// is missing.
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, all] = process.argv.slice(2);

function load(file) {
  try {
    // The library writes the spread of a constant counter as a bare NaN, which is no JSON.
    const text = fs.readFileSync(path.join(folder, file + '.json'), 'utf8');
    return JSON.parse(text.replace(/: -?(nan|inf)\b/gi, ': null')).benchmarks;
  } catch (e) {
    return [];
  }
}

const median = (values) => {
  if (values.length === 0) return NaN;
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const kSeconds = { ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1 };

// The median over the repetitions of one benchmark of a field: 'seconds' (real time), or
// a counter such as 'bytes_per_second'. A benchmark that reports only its aggregates
// gives the one named (its median unless told).
function figure(file, benchmark, field = 'seconds', aggregateName = 'median') {
  const value = (b) => (field === 'seconds' ? b.real_time * kSeconds[b.time_unit] : b[field]);
  const mine = load(file).filter((b) => !b.error_occurred && b.name.split('/')[0] === benchmark);
  const runs = mine.filter((b) => b.run_type === 'iteration');
  if (runs.length > 0 && aggregateName === 'median') return median(runs.map(value));
  const aggregate = mine.find((b) => b.run_type === 'aggregate' && b.aggregate_name === aggregateName);
  return aggregate ? value(aggregate) : NaN;
}

const number = (x, digits) =>
    x.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });
const fixed = (x) => (x >= 100 ? number(x, 0) : x >= 10 ? number(x, 1) : number(x, 2));
const orMissing = (format) => (x) => (Number.isFinite(x) ? format(x) : 'not measured');
const ms = orMissing((s) => `${fixed(s * 1e3)} ms`);
const seconds = orMissing((s) => `${fixed(s)} s`);
const mbps = orMissing((b) => `${fixed(b / 1e6)} MB/s`);
const gbps = orMissing((b) => `${fixed(b / 1e9)} GB/s`);
const megabytes = orMissing((m) => `${fixed(m)} MB`);
const pagesPerSecond = orMissing((n) => `${number(n, 0)} pages/s`);
// Two decimals, three where two would round a ratio onto its target of 0.9 or 2.
const times = orMissing((r) => `${number(r, [0.9, 2].some((t) => Math.abs(r - t) < 0.005) ? 3 : 2)} ×`);
const timesFine = orMissing((r) => `${number(r, 3)} ×`);

const rows = [];
let missed = 0;

// One line of the table. value is the number the target judges (the ratio, or the figure
// itself); NaN when it could not be measured, which counts as a miss. meets says whether
// a value meets the target; none for a figure without a target.
function row(what, ours, reference, ratio, target, value, meets) {
  const measured = Number.isFinite(value);
  const met = measured && (!meets || meets(value));
  if (!met) ++missed;
  rows.push([what, ours, reference, ratio, target,
             !measured ? '**no**' : !meets ? '' : met ? 'yes' : '**no**']);
}
const atLeast = (bound) => (v) => v >= bound;
const atMost = (bound) => (v) => v <= bound;
const below = (bound) => (v) => v < bound;

{
  const gets = (b) => figure('http_access', b);
  const pairedGets = figure('http_access', 'BM_Paired_1000Gets', 'ratio');
  const pairedLarge = figure('http_access', 'BM_Paired_200MB', 'ratio');
  const large = (b) => 200e6 / figure('http_access', b);
  // Each target judges a figure whose two sides took turns in one run; the same figures
  // taken one side after the other stay as information: they measure the machine's moment.
  row('`bench_http_access`: 1,000 sequential HTTPS GETs of 1 KB from loopback, both sides taking turns in each of 15 rounds',
      ms(figure('http_access', 'BM_Paired_1000Gets', 'ours_ms') / 1e3),
      ms(figure('http_access', 'BM_Paired_1000Gets', 'curl_ms') / 1e3), times(pairedGets), '≥ 0.9 ×',
      pairedGets, atLeast(0.9));
  const oneAfterGets = gets('BM_CurlProcess_1000Gets') / gets('BM_HttpAccess_1000Gets');
  row('the same, one side after the other (information)', ms(gets('BM_HttpAccess_1000Gets')),
      ms(gets('BM_CurlProcess_1000Gets')), times(oneAfterGets), '—', oneAfterGets);
  row('`bench_http_access`: one 200 MB body into memory, both sides taking turns',
      ms(figure('http_access', 'BM_Paired_200MB', 'ours_ms') / 1e3),
      ms(figure('http_access', 'BM_Paired_200MB', 'curl_ms') / 1e3), times(pairedLarge), '≥ 0.9 ×',
      pairedLarge, atLeast(0.9));
  const ours = large('BM_HttpAccess_200MB');
  const curl = large('BM_CurlProcess_200MB');
  row('the same, one side after the other (information)', mbps(ours), mbps(curl), times(ours / curl), '—',
      ours / curl);
}
{
  const rate = (b) => figure('convert_charset', b, 'bytes_per_second');
  const compare = (what, paired) => {
    const r = figure('convert_charset', paired, 'ratio');
    row(what, mbps(figure('convert_charset', paired, 'ours_mb_per_s') * 1e6),
        mbps(figure('convert_charset', paired, 'iconv_mb_per_s') * 1e6), times(r), '≥ 2 ×', r, atLeast(2));
  };
  compare('`bench_convert_charset`: 8 MB of mixed Chinese/ASCII text, UTF-8 to GBK (`ConvertCharset`; reference `iconv -f UTF-8 -t CP936`), taking turns in each of 15 rounds',
          'BM_Paired_ConvertCharset');
  compare('the same text, GBK to UTF-8 (`ConvertCharset`; reference `iconv -f CP936 -t UTF-8`), taking turns',
          'BM_Paired_ConvertCharsetFromGbk');
  const page = (what, b) => {
    const r = rate(b);
    row(what, gbps(r), '—', '—', '≥ 1 GB/s', r, atLeast(1e9));
  };
  page('`bench_convert_charset`: the 405 KB listing page, mostly ASCII, UTF-8 to GBK on arrival (`ConvertCharset`)',
       'BM_ConvertCharsetListingPage');
  page('the same page, GBK to UTF-8 for parsing (`LocalToUtf8`)', 'BM_LocalToUtf8ListingPage');
}
{
  const paired = (field) => figure('json_listing_page', 'BM_Paired_ListingPage', field);
  row('`bench_json_listing_page`: the 405 KB listing page of eight works, parse + the collection\'s reads, taking turns with node in batches of 40 pages over 30 rounds',
      pagesPerSecond(paired('ours_pages_per_s')),
      `node \`JSON.parse\` + the same reads: ${pagesPerSecond(paired('node_pages_per_s'))}`,
      times(paired('ratio')), '≥ 2 ×', paired('ratio'), atLeast(2));
}
{
  const fill = figure('database_bench', 'BM_StartupFillOfSeenSet');
  const write = figure('database_bench', 'BM_OneWorkRecordWrite');
  row('`bench_database_bench`: start-up fill of the seen set from 100,000 records over 100 authors', ms(fill),
      '—', '—', '< 200 ms', fill, below(0.2));
  row('`bench_database_bench`: one work-record write into that database', ms(write), '—', '—', '< 20 ms', write,
      below(0.02));
  const archive = figure('database_bench', 'BM_AuthorArchiveAtCollection');
  row('`bench_database_bench`: what a collection reads of its author\'s archive there (1,000 records, a folder of 990 videos)',
      ms(archive), '—', '—', '—', archive);
}
{
  // Bytes, not time: the ratio does not depend on the machine.
  const ratio = (b) => figure('resumed_download', b, 'wire_ratio');
  const resumed = ratio('BM_ResumedAfterCut');
  row('`bench_resumed_download`: bytes on the wire for a 50 MB video cut once at 90 % and fetched whole, over its size',
      timesFine(resumed), `starting over (a server that ignores ranges): ${timesFine(ratio('BM_StartedOverAfterCut'))}`,
      '—', '≤ 1.15 ×', resumed, atMost(1.15));
}
if (all === '1') {
  const paced = (name, what, works, within) => {
    const wall = figure(name, name);
    const floor = works * 0.2;
    const peak = figure(name, name, 'peak_rss_mb');
    row(`\`bench_collection\`: ${what}, wall time`, seconds(wall), `the floor of ${number(works, 0)} × 200 ms: ${seconds(floor)}`,
        timesFine(wall / floor), `≤ ${within} × the floor`, wall / floor, atMost(within));
    row('the same, peak memory of the process (tool and fake service)', megabytes(peak), '—', '—', '≤ 40 MB', peak,
        atMost(40));
  };
  paced('HundredWorksOfOneMegabyte', '100 new works of 1 MB, paced as the product', 100, 1.05);
  const unpaced = figure('HundredWorksWithoutPauses', 'HundredWorksWithoutPauses');
  row('the same without the pauses: the work of a collection beyond its pacing (median of 27 repetitions; the slowest)',
      `${seconds(unpaced)}; ${seconds(figure('HundredWorksWithoutPauses', 'HundredWorksWithoutPauses', 'seconds', 'max'))}`, '—',
      '—', '—', unpaced);
  paced('ThousandWorksOfOneMegabyte', '1,000 new works of 1 MB, paced as the product', 1000, 1.01);
  const peak = figure('FiftyWorksOfFiftyMegabytes', 'FiftyWorksOfFiftyMegabytes', 'peak_rss_mb');
  row(`\`bench_collection\`: 50 new works of 50 MB (2.5 GB written in ${
          seconds(figure('FiftyWorksOfFiftyMegabytes', 'FiftyWorksOfFiftyMegabytes'))}), peak memory of the process`,
      megabytes(peak), '—', '—', '< 100 MB', peak, below(100));
  const route = (name, field) => figure(name, name, field);
  const through = route('ThroughThePage', 'seconds');
  const floor = route('ThroughThePage', 'floor_s');
  row('`bench_page_route`: an author of 300 works only the page lists, through the system\'s browser (pauses of 200 ms, answers paced at 300 ms), wall time',
      seconds(through), `the floor of both paces: ${seconds(floor)}`, timesFine(through / floor), '≤ 1.15 × the floor',
      through / floor, atMost(1.15));
  row('the same, peak memory of the program (tool and fake service) while the browser runs', megabytes(route('ThroughThePage', 'peak_rss_mb')),
      '—', '—', '≤ 60 MB', route('ThroughThePage', 'peak_rss_mb'), atMost(60));
  row('the same, peak memory of the browser\'s processes together, counted apart (their proportional set sizes; information)',
      megabytes(route('ThroughThePage', 'browser_peak_pss_mb')), '—', '—', '—', route('ThroughThePage', 'browser_peak_pss_mb'));
  const cold = route('ColdFirstAnswer', 'cold_s');
  row('`bench_page_route`: first answer of an author\'s page with no browser running (its start included; median of 5)',
      seconds(cold), `the same page of the browser then running: ${seconds(route('ColdFirstAnswer', 'warm_s'))}`, '—', '≤ 10 s', cold,
      atMost(10));
  const started = route('DirectOnly', 'browser_started');
  row('`bench_page_route`: 100 works the service answers directly, the session wired: browsers started; peak memory of the program',
      `${started === 0 ? 'none' : started}; ${megabytes(route('DirectOnly', 'peak_rss_mb'))}`, '—', '—', 'none', started === 0 ? 0 : NaN,
      atMost(0));
  const update = (field) => figure('update_all', 'UpdateFiftyAuthorsWithNothingNew', field);
  // A press that brought anything measured something else: no figure then.
  const press = update('nothing_new') === 1 ? update('press_s') : NaN;
  const bare = update('bare_s');
  row('`bench_update_all`: "更新全部作者" over 50 authors of 20 works with nothing new, through their pages (answers paced at 100 ms; median of 3 presses)',
      seconds(press), `the same 50 lookups and 50 first page answers alone, taking turns with the presses: ${seconds(bare)}; the pacing alone: ${seconds(update('floor_s'))}`,
      times(press / bare), '≤ 1.2 ×', press / bare, atMost(1.2));
}

const header = ['figure', 'Trawlix', 'reference', 'ratio', 'target', 'met'];
console.log(`| ${header.join(' | ')} |`);
console.log(`|${header.map(() => '---').join('|')}|`);
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
console.log(missed ? `\n${missed} figure(s) missed the target or could not be measured.` : '\nEvery target met.');
process.exit(missed ? 1 : 0);

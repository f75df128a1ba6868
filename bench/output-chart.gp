# The chart of bench/output-compare.sh: each target's measure as a share of
# its goal (a time ratio against the peer or the floor, a file's size, a
# peak of memory), so that every goal is the line at 1 and a bar that stays
# under it meets its goal.
#   gnuplot -e "data='targets.dat'; out='chart.png'; subtitle='...'" bench/output-chart.gp
set terminal pngcairo size 1100,560 font "DejaVu Sans,10"
set output out
set title "tessaly-stamp's results of every format against their goals\n".subtitle noenhanced
set style fill solid 0.85 border -1
set ylabel "measure / goal (1 = the goal; lower is better)"
set yrange [0:*]
set offsets 0.7, 0.7, 0, 0
set grid ytics
set xtics rotate by -30 left noenhanced
set key top right
set bmargin 12
set rmargin 14
plot data using 0:2:(0.6):($2 <= 1 ? 0x30a050 : 0xc02030):xtic(1) \
         with boxes lc rgb variable notitle, \
     1 with lines lc rgb "#202020" dt 2 lw 2 title "the goal", \
     NaN with boxes lc rgb "#30a050" title "met", \
     NaN with boxes lc rgb "#c02030" title "not met"

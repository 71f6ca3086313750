%
O8000 (Straightness);
G94;
G53;
G90;
G01 Z0.000 F600;
M0 (Press START in software);
Z100.000;
M30;
%

-- Materials of the general database tqmat2.tdb, run after schema.sql. Sources of every
-- material: README.md beside this file. Units as in schema.sql; GRP_X 1e10 marks a constant.

-- 1: AlSi7Mg0.3 (A356)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (1, 7, 2, 1, '2026-12-17', 'Hypoeutectic Al-Si-Mg casting alloy for sand, gravity and low-pressure die casting. Sources: ASM Handbook Vol. 2 (1990) (356.0/A356.0: liquidus 615, solidus 555 C, k 151, latent heat 389 kJ/kg, CTE); K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) (A356 density, cp, k, viscosity and surface tension against temperature). Solid fraction: the Scheil path of Al-7Si-0.35Mg computed by kelvra over dbs/thermo/Al.db (data/materials/solidfraction.py), cut to this record''s freezing range; the eutectic plateau from 576.9 C at 0.462 solid.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (1, 1, 'AlSi7Mg0.3 (A356)'), (1, 2, 'EN AC-42100 (AlSi7Mg0.3)'), (1, 3, 'A356.0 (A13560)'), (1, 4, 'AC4CH'), (1, 5, 'AC4CH');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (1, 1, 25, 2670), (1, 1, 200, 2630), (1, 1, 400, 2590), (1, 1, 555, 2550), (1, 1, 615, 2420), (1, 1, 700, 2400),
  (1, 1, 800, 2380), (1, 2, 25, 905), (1, 2, 200, 960), (1, 2, 400, 1030), (1, 2, 555, 1080), (1, 2, 615, 1180),
  (1, 2, 800, 1180), (1, 3, 25, 151), (1, 3, 200, 159), (1, 3, 400, 164), (1, 3, 555, 155), (1, 3, 615, 90),
  (1, 3, 700, 92), (1, 3, 800, 95), (1, 4, 1e10, 615), (1, 5, 1e10, 555), (1, 6, 1e10, 389000), (1, 7, 615, 5.78512e-07),
  (1, 7, 700, 5e-07), (1, 7, 800, 4.20168e-07), (1, 8, 25, 2.14e-05), (1, 8, 300, 2.35e-05), (1, 8, 500, 2.55e-05), (1, 9, 1e10, 3.8),
  (1, 10, 615, 0.86), (1, 10, 800, 0.84), (1, 11, 1e10, 0.6), (1, 12, 615, 0.0014), (1, 12, 700, 0.0012), (1, 12, 800, 0.001);

-- 2: AlSi9Cu3(Fe) (A380)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (2, 7, 3, 2, '2026-12-17', 'Al-Si-Cu high-pressure die-casting alloy. Sources: NADCA Product Specification Standards for Die Castings, alloy A380 (liquidus 593, solidus 538 C, density 2.71, k 96, CTE); ASM Handbook Vol. 2 (1990) (380.0 cp, latent heat); liquid values scaled from K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) A356.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (2, 1, 'AlSi9Cu3(Fe) (A380)'), (2, 2, 'EN AC-46000 (AlSi9Cu3(Fe))'), (2, 3, 'A380.0 (A13800)'), (2, 4, 'ADC10'), (2, 5, 'ALDC10');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (2, 1, 25, 2710), (2, 1, 200, 2680), (2, 1, 400, 2640), (2, 1, 538, 2610), (2, 1, 593, 2480), (2, 1, 700, 2460),
  (2, 2, 25, 963), (2, 2, 200, 1000), (2, 2, 400, 1060), (2, 2, 538, 1100), (2, 2, 593, 1150), (2, 2, 700, 1150),
  (2, 3, 25, 96), (2, 3, 200, 105), (2, 3, 400, 110), (2, 3, 538, 105), (2, 3, 593, 70), (2, 3, 700, 72),
  (2, 4, 1e10, 593), (2, 5, 1e10, 538), (2, 6, 1e10, 390000), (2, 7, 593, 6.04839e-07), (2, 7, 700, 5.0813e-07), (2, 8, 25, 2.18e-05),
  (2, 8, 300, 2.36e-05), (2, 8, 500, 2.52e-05), (2, 9, 1e10, 3.5), (2, 10, 593, 0.85), (2, 10, 700, 0.84), (2, 11, 1e10, 0.6),
  (2, 12, 593, 0.0015), (2, 12, 700, 0.00125);

-- 3: AlSi12 (A413)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (3, 7, 4, 3, '2026-12-17', 'Near-eutectic Al-Si alloy for thin-walled sand, gravity and die castings. Sources: ASM Handbook Vol. 2 (1990) (413.0: liquidus 582, solidus 574 C, density 2.66, k 121, CTE 20.4); latent heat by mixture of Al and Si latent heats (K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002)); liquid values as Mills Al-Si. Solid fraction: the Scheil path of Al-12Si computed by kelvra over dbs/thermo/Al.db (data/materials/solidfraction.py), cut to this record''s freezing range; the eutectic plateau from 577.4 C at 0.041 solid.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (3, 1, 'AlSi12 (A413)'), (3, 2, 'EN AC-44100 (AlSi12(b))'), (3, 3, 'A413.0 (A14130)'), (3, 4, 'AC3A'), (3, 5, 'AC3A');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (3, 1, 25, 2660), (3, 1, 200, 2630), (3, 1, 400, 2590), (3, 1, 574, 2550), (3, 1, 582, 2430), (3, 1, 700, 2410),
  (3, 2, 25, 963), (3, 2, 200, 1000), (3, 2, 400, 1060), (3, 2, 574, 1110), (3, 2, 582, 1170), (3, 2, 700, 1170),
  (3, 3, 25, 121), (3, 3, 200, 130), (3, 3, 400, 136), (3, 3, 574, 132), (3, 3, 582, 80), (3, 3, 700, 83),
  (3, 4, 1e10, 582), (3, 5, 1e10, 574), (3, 6, 1e10, 460000), (3, 7, 582, 5.34979e-07), (3, 7, 700, 4.56432e-07), (3, 8, 25, 2.04e-05),
  (3, 8, 300, 2.24e-05), (3, 8, 500, 2.4e-05), (3, 9, 1e10, 3.5), (3, 10, 582, 0.86), (3, 10, 700, 0.85), (3, 11, 1e10, 0.7),
  (3, 12, 582, 0.0013), (3, 12, 700, 0.0011);

-- 4: AZ91D
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (4, 8, 5, 4, '2026-12-17', 'Mg-Al-Zn high-pressure die-casting alloy. Sources: M.M. Avedesian, H. Baker (eds.), ASM Specialty Handbook: Magnesium and Magnesium Alloys (1999) (liquidus 595, solidus 470 C, density 1.81, k 72, latent heat 373 kJ/kg, CTE 26); K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) (AZ91 liquid density, cp, viscosity).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (4, 1, 'AZ91D'), (4, 2, 'EN MC21120 (MgAl9Zn1(A))'), (4, 3, 'AZ91D (M11916)'), (4, 4, 'MDC1D'), (4, 5, 'MgDC1D');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (4, 1, 25, 1810), (4, 1, 200, 1790), (4, 1, 400, 1760), (4, 1, 470, 1740), (4, 1, 595, 1650), (4, 1, 700, 1620),
  (4, 2, 25, 1020), (4, 2, 200, 1100), (4, 2, 400, 1170), (4, 2, 470, 1200), (4, 2, 595, 1360), (4, 2, 700, 1360),
  (4, 3, 25, 72), (4, 3, 200, 80), (4, 3, 400, 86), (4, 3, 470, 88), (4, 3, 595, 70), (4, 3, 700, 72),
  (4, 4, 1e10, 595), (4, 5, 1e10, 470), (4, 6, 1e10, 373000), (4, 7, 595, 7.87879e-07), (4, 7, 700, 6.79012e-07), (4, 8, 25, 2.6e-05),
  (4, 8, 200, 2.75e-05), (4, 8, 400, 2.9e-05), (4, 9, 1e10, 4), (4, 10, 595, 0.55), (4, 10, 700, 0.54), (4, 11, 1e10, 0.6),
  (4, 12, 595, 0.0013), (4, 12, 700, 0.0011);

-- 5: EN-GJL-250 (grey iron)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (5, 6, 7, 5, '2026-12-17', 'Pearlitic flake-graphite cast iron. Sources: EN 1561:2011 Annex (density 7.2, k 48.5 -> 44.5 W/mK from 100 to 400 C, cp, CTE); ASM Handbook Vol. 1 (1990) / ASM Handbook Vol. 15 Casting (2008) gray iron freezing range 1205-1145 C, latent heat 230 kJ/kg; K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) (cast-iron liquid values).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (5, 1, 'EN-GJL-250 (grey iron)'), (5, 2, 'EN-GJL-250 (5.1301)'), (5, 3, 'A48 class 35 (F12801)'), (5, 4, 'FC250'), (5, 5, 'GC250');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (5, 1, 25, 7200), (5, 1, 400, 7120), (5, 1, 800, 7000), (5, 1, 1145, 6960), (5, 1, 1205, 6900), (5, 1, 1400, 6780),
  (5, 2, 25, 460), (5, 2, 400, 560), (5, 2, 700, 680), (5, 2, 1000, 700), (5, 2, 1145, 750), (5, 2, 1205, 850),
  (5, 2, 1400, 850), (5, 3, 25, 48.5), (5, 3, 200, 46), (5, 3, 400, 44.5), (5, 3, 700, 38), (5, 3, 1145, 35),
  (5, 3, 1205, 30), (5, 3, 1400, 31), (5, 4, 1e10, 1205), (5, 5, 1e10, 1145), (5, 6, 1e10, 230000), (5, 7, 1205, 8.69565e-07),
  (5, 7, 1400, 6.63717e-07), (5, 8, 25, 1.05e-05), (5, 8, 400, 1.25e-05), (5, 8, 800, 1.4e-05), (5, 9, 1e10, 1), (5, 10, 1205, 1.2),
  (5, 10, 1400, 1.15), (5, 11, 1e10, 0.5), (5, 12, 1205, 0.006), (5, 12, 1400, 0.0045);

-- 6: EN-GJS-400-15 (ductile iron)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (6, 6, 8, 6, '2026-12-17', 'Ferritic spheroidal-graphite cast iron. Sources: EN 1563:2011 Annex (density 7.1, k 36.2, cp, CTE); ASM Handbook Vol. 15 (ductile iron freezing range, latent heat); K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) (liquid values).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (6, 1, 'EN-GJS-400-15 (ductile iron)'), (6, 2, 'EN-GJS-400-15 (5.3106)'), (6, 3, 'A536 60-40-18 (F32800)'), (6, 4, 'FCD400-15'), (6, 5, 'GCD400-15');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (6, 1, 25, 7100), (6, 1, 400, 7020), (6, 1, 800, 6920), (6, 1, 1120, 6880), (6, 1, 1175, 6850), (6, 1, 1400, 6720),
  (6, 2, 25, 460), (6, 2, 400, 560), (6, 2, 700, 680), (6, 2, 1000, 700), (6, 2, 1120, 750), (6, 2, 1175, 850),
  (6, 2, 1400, 850), (6, 3, 25, 36.2), (6, 3, 200, 36), (6, 3, 400, 35.2), (6, 3, 700, 33), (6, 3, 1120, 30),
  (6, 3, 1175, 28), (6, 3, 1400, 29), (6, 4, 1e10, 1175), (6, 5, 1e10, 1120), (6, 6, 1e10, 230000), (6, 7, 1175, 8.75912e-07),
  (6, 7, 1400, 6.69643e-07), (6, 8, 25, 1.1e-05), (6, 8, 400, 1.25e-05), (6, 8, 800, 1.4e-05), (6, 9, 1e10, 2), (6, 10, 1175, 1.3),
  (6, 10, 1400, 1.25), (6, 11, 1e10, 0.5), (6, 12, 1175, 0.006), (6, 12, 1400, 0.0045);

-- 7: Cast carbon steel WCB
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (7, 5, 9, 7, '2026-12-17', 'Weldable cast carbon steel, about 0.25 % C. Sources: ASM Handbook Vol. 1 (1990) (0.2-0.25 % C carbon steel: density, k and cp against temperature, CTE); liquidus and solidus from the Fe-C diagram at 0.25 % C; K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) (liquid steel density, viscosity 6 mPa s, surface tension 1.7 N/m, latent heat 270 kJ/kg).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (7, 1, 'Cast carbon steel WCB'), (7, 2, 'GP240GH (1.0619)'), (7, 3, 'A216 WCB (J03002)'), (7, 4, 'SCPH2'), (7, 5, 'SCPH2');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (7, 1, 25, 7850), (7, 1, 400, 7720), (7, 1, 800, 7560), (7, 1, 1200, 7380), (7, 1, 1465, 7270), (7, 1, 1510, 7020),
  (7, 1, 1650, 6930), (7, 2, 25, 470), (7, 2, 400, 560), (7, 2, 700, 700), (7, 2, 900, 650), (7, 2, 1200, 680),
  (7, 2, 1465, 700), (7, 2, 1510, 800), (7, 2, 1650, 800), (7, 3, 25, 51), (7, 3, 400, 42), (7, 3, 800, 26),
  (7, 3, 1200, 30), (7, 3, 1465, 33), (7, 3, 1510, 35), (7, 3, 1650, 36), (7, 4, 1e10, 1510), (7, 5, 1e10, 1465),
  (7, 6, 1e10, 270000), (7, 7, 1510, 8.54701e-07), (7, 7, 1650, 7.21501e-07), (7, 8, 25, 1.17e-05), (7, 8, 400, 1.35e-05), (7, 8, 800, 1.45e-05),
  (7, 9, 1e10, 3), (7, 10, 1510, 1.7), (7, 10, 1650, 1.65), (7, 11, 1e10, 0.7), (7, 12, 1510, 0.006), (7, 12, 1650, 0.005);

-- 8: Brass CuZn39Pb1Al
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (8, 9, 11, 8, '2026-12-17', 'Leaded yellow casting brass for sand and gravity die casting. Sources: ASM Handbook Vol. 2 (1990) (C85700: liquidus 940, solidus 913 C, density 8.41, k 84, CTE 21.6, cp 380); CDA / Copper Development Association data sheet C85700; latent heat by Cu-Zn mixture (K.C. Mills, Recommended Values of Thermophysical Properties for Selected Commercial Alloys (2002) Cu, Zn).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (8, 1, 'Brass CuZn39Pb1Al'), (8, 2, 'CuZn39Pb1Al-C (CC754S)'), (8, 3, 'C85700'), (8, 4, 'CAC203'), (8, 5, 'CAC203');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (8, 1, 25, 8410), (8, 1, 300, 8300), (8, 1, 600, 8180), (8, 1, 913, 8060), (8, 1, 940, 7800), (8, 1, 1050, 7700),
  (8, 2, 25, 380), (8, 2, 300, 400), (8, 2, 600, 420), (8, 2, 913, 440), (8, 2, 940, 490), (8, 2, 1050, 490),
  (8, 3, 25, 84), (8, 3, 300, 110), (8, 3, 600, 130), (8, 3, 913, 140), (8, 3, 940, 90), (8, 3, 1050, 95),
  (8, 4, 1e10, 940), (8, 5, 1e10, 913), (8, 6, 1e10, 168000), (8, 7, 940, 4.48718e-07), (8, 7, 1050, 3.8961e-07), (8, 8, 25, 2e-05),
  (8, 8, 300, 2.16e-05), (8, 8, 600, 2.3e-05), (8, 9, 1e10, 4.5), (8, 10, 940, 1), (8, 10, 1050, 0.98), (8, 11, 1e10, 0.7),
  (8, 12, 940, 0.0035), (8, 12, 1050, 0.003);

-- 9: H13 hot-work die steel
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (9, 11, 10, 9, '2026-12-17', 'Hot-work tool steel for dies, inserts and cores of permanent moulds. Sources: Uddeholm Orvar Supreme (H13) data sheet (density 7.80, k 25/29/30 W/mK at 20/400/600 C, cp 460, CTE 11.5-13.2e-6); ASM Handbook Vol. 1 (1990) (H13).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (9, 1, 'H13 hot-work die steel'), (9, 2, 'X40CrMoV5-1 (1.2344)'), (9, 3, 'H13 (T20813)'), (9, 4, 'SKD61'), (9, 5, 'STD61');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (9, 1, 20, 7800), (9, 1, 400, 7700), (9, 1, 600, 7650), (9, 2, 20, 460), (9, 2, 400, 550), (9, 2, 600, 590),
  (9, 3, 20, 25), (9, 3, 400, 29), (9, 3, 600, 30), (9, 8, 100, 1.15e-05), (9, 8, 400, 1.26e-05), (9, 8, 600, 1.32e-05);

-- 10: Copper chill (Cu-ETP)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (10, 9, 12, 10, '2026-12-17', 'Electrolytic tough-pitch copper for chills and water-cooled moulds. Sources: ASM Handbook Vol. 2 (1990) (C11000: density 8.94, k 391, cp 385, CTE 16.9e-6) with temperature trend from Incropera et al., Fundamentals of Heat and Mass Transfer, 6th ed. Table A.1 (pure copper).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (10, 1, 'Copper chill (Cu-ETP)'), (10, 2, 'Cu-ETP (CW004A)'), (10, 3, 'C11000'), (10, 4, 'C1100'), (10, 5, 'C1100');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (10, 1, 20, 8940), (10, 1, 300, 8850), (10, 1, 600, 8760), (10, 2, 20, 385), (10, 2, 300, 410), (10, 2, 600, 435),
  (10, 3, 20, 391), (10, 3, 300, 375), (10, 3, 600, 360), (10, 8, 20, 1.69e-05), (10, 8, 300, 1.77e-05), (10, 8, 600, 1.88e-05);

-- 11: Silica sand, green (clay-bonded)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (11, 12, 13, 11, '2026-12-17', 'Clay-bonded (bentonite) silica moulding sand, rammed. Sources: D.R. Poirier, G.H. Geiger, Transport Phenomena in Materials Processing (1994) (silica sand: density 1600, cp 1170, k 0.52); permeability from AFS green-sand permeability numbers 80-150 (American Foundry Society, Mold & Core Test Handbook).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (11, 1, 'Silica sand, green (clay-bonded)'), (11, 2, 'Silica sand, green (clay-bonded)'), (11, 3, 'Silica sand, green (clay-bonded)'), (11, 4, 'Silica sand, green (clay-bonded)'), (11, 5, 'Silica sand, green (clay-bonded)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (11, 1, 1e10, 1600), (11, 2, 1e10, 1170), (11, 3, 1e10, 0.52), (11, 13, 1e10, 2.5e-11);

-- 12: Silica sand, resin-bonded
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (12, 12, 13, 12, '2026-12-17', 'Chemically bonded (furan / phenolic no-bake) silica sand. Sources: ASM Handbook Vol. 15 (2008), chemically bonded sands: density 1.5-1.6; k and cp as D.R. Poirier, G.H. Geiger, Transport Phenomena in Materials Processing (1994) silica sand with the lower rammed density; permeability from AFS numbers of no-bake sands.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (12, 1, 'Silica sand, resin-bonded'), (12, 2, 'Silica sand, resin-bonded'), (12, 3, 'Silica sand, resin-bonded'), (12, 4, 'Silica sand, resin-bonded'), (12, 5, 'Silica sand, resin-bonded');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (12, 1, 1e10, 1550), (12, 2, 1e10, 1100), (12, 3, 1e10, 0.6), (12, 13, 1e10, 5e-11);

-- 13: Zircon sand
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (13, 12, 13, 13, '2026-12-17', 'Zircon (ZrSiO4) moulding and core sand. Sources: D.R. Poirier, G.H. Geiger, Transport Phenomena in Materials Processing (1994) (zircon sand: density 2720, cp 840, k 1.04).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (13, 1, 'Zircon sand'), (13, 2, 'Zircon sand'), (13, 3, 'Zircon sand'), (13, 4, 'Zircon sand'), (13, 5, 'Zircon sand');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (13, 1, 1e10, 2720), (13, 2, 1e10, 840), (13, 3, 1e10, 1.04), (13, 13, 1e10, 1e-11);

-- 14: Investment shell (fused silica / zircon)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (14, 13, 13, 14, '2026-12-17', 'Ceramic shell of the lost-wax process: zircon prime coat, fused-silica backup. Sources: A.S. Sabau, S. Viswanathan, Thermophysical properties of zircon and fused silica-based shells used in the investment casting process, AFS Transactions 111 (2003).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (14, 1, 'Investment shell (fused silica / zircon)'), (14, 2, 'Investment shell (fused silica / zircon)'), (14, 3, 'Investment shell (fused silica / zircon)'), (14, 4, 'Investment shell (fused silica / zircon)'), (14, 5, 'Investment shell (fused silica / zircon)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (14, 1, 1e10, 1800), (14, 2, 25, 750), (14, 2, 500, 1000), (14, 2, 1000, 1150), (14, 3, 25, 0.65), (14, 3, 500, 0.8),
  (14, 3, 1000, 1);

-- 15: Exothermic feeder sleeve
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (15, 15, 13, 15, '2026-12-17', 'Exothermic-insulating feeder sleeve (Al/oxidiser in a refractory fibre body); the heat release is set in the exothermic condition. Sources: Foseco Ferrous / Non-Ferrous Foundryman''s Handbook (J.R. Brown ed., 11th ed., 2000), feeding systems: sleeve density and insulating properties; k and cp typical of alumino-silicate fibre bodies.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (15, 1, 'Exothermic feeder sleeve'), (15, 2, 'Exothermic feeder sleeve'), (15, 3, 'Exothermic feeder sleeve'), (15, 4, 'Exothermic feeder sleeve'), (15, 5, 'Exothermic feeder sleeve');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (15, 1, 1e10, 750), (15, 2, 1e10, 1000), (15, 3, 1e10, 0.35);

-- 16: Insulating feeder sleeve
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (16, 14, 13, 16, '2026-12-17', 'Fibrous insulating feeder sleeve. Sources: Foseco Foundryman''s Handbook (2000), insulating sleeves; k and cp of alumino-silicate fibre board (supplier data sheets, 0.1-0.2 W/mK).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (16, 1, 'Insulating feeder sleeve'), (16, 2, 'Insulating feeder sleeve'), (16, 3, 'Insulating feeder sleeve'), (16, 4, 'Insulating feeder sleeve'), (16, 5, 'Insulating feeder sleeve');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (16, 1, 1e10, 450), (16, 2, 1e10, 1000), (16, 3, 1e10, 0.15);

-- 17: Ceramic foam filter (SiC, 10 ppi)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (17, 19, 13, 17, '2026-12-17', 'Silicon-carbide ceramic foam filter, 10 ppi, about 85 % open porosity. Sources: Foseco SEDEX data sheet (10 ppi, about 85 % porosity, bulk density 0.4-0.5); SiC cp against temperature from Incropera et al., Fundamentals of Heat and Mass Transfer, 6th ed. Table A.2; permeability of 10-30 ppi ceramic foams as measured by M.D.M. Innocentini and co-workers (late 1990s).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (17, 1, 'Ceramic foam filter (SiC, 10 ppi)'), (17, 2, 'Ceramic foam filter (SiC, 10 ppi)'), (17, 3, 'Ceramic foam filter (SiC, 10 ppi)'), (17, 4, 'Ceramic foam filter (SiC, 10 ppi)'), (17, 5, 'Ceramic foam filter (SiC, 10 ppi)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (17, 1, 1e10, 470), (17, 2, 25, 700), (17, 2, 500, 1050), (17, 2, 1000, 1150), (17, 3, 1e10, 1), (17, 13, 1e10, 1e-07);

-- 18: Insulating die coating
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (18, 17, 13, 18, '2026-12-17', 'Insulating permanent-mould die coat (refractory filler in a silicate binder), typically 50-200 um thick. Sources: R.W. Hallam, W.D. Griffiths, A model of the interfacial heat-transfer coefficient for the aluminum gravity die-casting process, Metall. Mater. Trans. B 35 (2004): insulating coat conductivity 0.1-0.5 W/mK.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (18, 1, 'Insulating die coating'), (18, 2, 'Insulating die coating'), (18, 3, 'Insulating die coating'), (18, 4, 'Insulating die coating'), (18, 5, 'Insulating die coating');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (18, 1, 1e10, 1000), (18, 2, 1e10, 900), (18, 3, 1e10, 0.25);

-- 19: Zamak 3 (ZnAl4)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (19, 10, 6, 19, '2026-12-17', 'Zinc high-pressure die-casting alloy. Sources: NADCA Product Specification Standards, Zamak 3 (liquidus 387, solidus 381 C, density 6.6, k 113, cp 419, CTE 27.4); ASM Handbook Vol. 2 (1990) (zinc alloys, latent heat 110 kJ/kg).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (19, 1, 'Zamak 3 (ZnAl4)'), (19, 2, 'ZP0400 (ZP3)'), (19, 3, 'AG40A (Z33520)'), (19, 4, 'ZDC2'), (19, 5, 'ZnDC2');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (19, 1, 25, 6600), (19, 1, 200, 6510), (19, 1, 381, 6400), (19, 1, 387, 6200), (19, 1, 450, 6150), (19, 2, 25, 419),
  (19, 2, 200, 450), (19, 2, 381, 480), (19, 2, 387, 520), (19, 2, 450, 520), (19, 3, 25, 113), (19, 3, 200, 108),
  (19, 3, 381, 100), (19, 3, 387, 60), (19, 3, 450, 62), (19, 4, 1e10, 387), (19, 5, 1e10, 381), (19, 6, 1e10, 110000),
  (19, 7, 387, 4.83871e-07), (19, 7, 450, 4.55285e-07), (19, 8, 25, 2.74e-05), (19, 8, 200, 2.9e-05), (19, 8, 350, 3.05e-05), (19, 9, 1e10, 3.5),
  (19, 10, 387, 0.78), (19, 10, 450, 0.77), (19, 11, 1e10, 0.7), (19, 12, 387, 0.003), (19, 12, 450, 0.0028);

-- 20: AlSi7Mg0.6 (A357)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (20, 7, 2, 20, '2026-12-28', 'Hypoeutectic Al-Si-Mg casting alloy (0.4-0.7 % Mg) for high-strength sand and permanent-mould castings. Sources: liquidus 610 C, solidus 560 C, latent heat 500 kJ/kg, specific heat 900 J/(kg K), conductivity 160 W/(m K), expansion 21e-6 /K: MakeItFrom.com data sheet "A357.0 (A357.0-T61, A13570) Cast Aluminum"; density 2680 kg/m3 at 25 C, the middle of 2650-2710: Modulus Metal data sheet "Aluminum, A357.0, permanent mold cast, T6". Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011). Solid fraction: the Scheil path of Al-7Si-0.55Mg computed by kelvra over dbs/thermo/Al.db (data/materials/solidfraction.py), cut to this record''s freezing range; the eutectic plateau from 575.0 C at 0.462 solid.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (20, 1, 'AlSi7Mg0.6 (A357)'), (20, 2, 'EN AC-42200 (AlSi7Mg0.6)'), (20, 3, 'A357.0 (A13570)'), (20, 4, 'AlSi7Mg0.6 (A357)'), (20, 5, 'AlSi7Mg0.6 (A357)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (20, 1, 25, 2680), (20, 1, 200, 2650.67), (20, 1, 400, 2617.67), (20, 1, 560, 2591.66), (20, 1, 610, 2376.12), (20, 1, 710, 2345.24),
  (20, 1, 810, 2314.36), (20, 2, 25, 900), (20, 2, 560, 900), (20, 2, 610, 1176.67), (20, 2, 810, 1176.67), (20, 3, 25, 160),
  (20, 3, 560, 160), (20, 3, 610, 84.0101), (20, 3, 810, 90.8804), (20, 4, 1e10, 610), (20, 5, 1e10, 560), (20, 6, 1e10, 500000),
  (20, 7, 610, 6.33186e-07), (20, 7, 710, 5.1841e-07), (20, 7, 810, 4.41548e-07), (20, 8, 1e10, 2.1e-05), (20, 11, 1e10, 0.6), (20, 12, 610, 0.00150453),
  (20, 12, 710, 0.0012158), (20, 12, 810, 0.0010219);

-- 21: AlSi10Mg(Cu)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (21, 7, 2, 21, '2026-12-28', 'Near-eutectic Al-Si-Mg casting alloy for thin-walled, pressure-tight sand, gravity and die castings. Sources: solidification range 600-530 C, density 2650 kg/m3, expansion 21e-6 /K, conductivity 150 W/(m K) (the middle of 130-170): Trimet data sheet EN AB-43200 (AlSi10Mg(Cu)); latent heat 540 kJ/kg, specific heat 900 J/(kg K): MakeItFrom.com data sheet "EN AC-43400 (43400-F, AlSi10Mg(Fe)) Cast Aluminum". Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011). Solid fraction: the Scheil path of Al-10Si-0.33Mg-0.2Cu computed by kelvra over dbs/thermo/Al.db (data/materials/solidfraction.py), cut to this record''s freezing range; the eutectic plateau from 575.8 C at 0.204 solid.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (21, 1, 'AlSi10Mg(Cu)'), (21, 2, 'EN AC-43200 (AlSi10Mg(Cu))'), (21, 3, 'AlSi10Mg(Cu)'), (21, 4, 'AlSi10Mg(Cu)'), (21, 5, 'AlSi10Mg(Cu)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (21, 1, 25, 2650), (21, 1, 200, 2621), (21, 1, 400, 2588.37), (21, 1, 530, 2567.45), (21, 1, 600, 2352.58), (21, 1, 700, 2322.04),
  (21, 1, 800, 2291.5), (21, 2, 25, 900), (21, 2, 530, 900), (21, 2, 600, 1176.67), (21, 2, 800, 1176.67), (21, 3, 25, 150),
  (21, 3, 530, 150), (21, 3, 600, 82.6778), (21, 3, 800, 89.6012), (21, 4, 1e10, 600), (21, 5, 1e10, 530), (21, 6, 1e10, 540000),
  (21, 7, 600, 6.55052e-07), (21, 7, 700, 5.33813e-07), (21, 7, 800, 4.53106e-07), (21, 8, 1e10, 2.1e-05), (21, 11, 1e10, 0.6), (21, 12, 600, 0.00154106),
  (21, 12, 700, 0.00123954), (21, 12, 800, 0.0010383);

-- 22: AlSi6Cu4 (A319)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (22, 7, 3, 22, '2026-12-28', 'Hypoeutectic Al-Si-Cu casting alloy for sand and permanent-mould castings (cylinder heads, housings). Sources: melting range 960-1120 F (516-604 C), density 0.101 lb/in3 (2796 kg/m3), conductivity 0.26 cal/(s cm C) (109 W/(m K)), expansion 11.9e-6 /F (21.4e-6 /K): St. Paul Foundry alloy data sheet, 319.0; latent heat 480 kJ/kg, specific heat 880 J/(kg K): MakeItFrom.com data sheet "319.0 (SC64D, A03190) Cast Aluminum"; JIS AC2B as MatWeb names it comparable (Aluminum 319.0-F, Permanent Mold Cast). Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011). Solid fraction: the Scheil path of Al-6Si-3.5Cu computed by kelvra over dbs/thermo/Al.db (data/materials/solidfraction.py), cut to this record''s freezing range; the eutectic plateau from 568.1 C at 0.469 solid.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (22, 1, 'AlSi6Cu4 (A319)'), (22, 2, 'AlSi6Cu4 (A319)'), (22, 3, '319.0 (A03190)'), (22, 4, 'AC2B'), (22, 5, 'AlSi6Cu4 (A319)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (22, 1, 25, 2796), (22, 1, 200, 2764.82), (22, 1, 400, 2729.75), (22, 1, 516, 2709.68), (22, 1, 604, 2480.9), (22, 1, 704, 2448.68),
  (22, 1, 804, 2416.46), (22, 2, 25, 880), (22, 2, 516, 880), (22, 2, 604, 1176.67), (22, 2, 804, 1176.67), (22, 3, 25, 109),
  (22, 3, 516, 109), (22, 3, 604, 77.3575), (22, 3, 804, 84.4761), (22, 4, 1e10, 604), (22, 5, 1e10, 516), (22, 6, 1e10, 480000),
  (22, 7, 604, 6.15196e-07), (22, 7, 704, 5.02281e-07), (22, 7, 804, 4.26933e-07), (22, 8, 1e10, 2.14e-05), (22, 11, 1e10, 0.6), (22, 12, 604, 0.00152624),
  (22, 12, 704, 0.00122993), (22, 12, 804, 0.00103167);

-- 23: AlCu4MgTi (204.0)
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (23, 7, 14, 23, '2026-12-28', 'Al-Cu-Mg-Ti high-strength casting alloy (4.2-5.0 % Cu, 0.15-0.3 % Ti) for sand and permanent-mould castings. Sources: liquidus 650 C, solidus 580 C, latent heat 390 kJ/kg, specific heat 880 J/(kg K), conductivity 120 W/(m K), expansion 19e-6 /K: MakeItFrom.com data sheet "204.0 (A02040) Cast Aluminum"; density 2800 kg/m3: MatWeb data sheet "Aluminum 204.0-T6, Sand Cast" (ISO AlCu4MgTi). Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (23, 1, 'AlCu4MgTi (204.0)'), (23, 2, 'EN AC-21000 (AlCu4MgTi)'), (23, 3, '204.0 (A02040)'), (23, 4, 'AlCu4MgTi (204.0)'), (23, 5, 'AlCu4MgTi (204.0)');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (23, 1, 25, 2800), (23, 1, 200, 2772.25), (23, 1, 400, 2740.99), (23, 1, 580, 2713.26), (23, 1, 650, 2469.61), (23, 1, 750, 2437.35),
  (23, 1, 850, 2405.08), (23, 2, 25, 880), (23, 2, 580, 880), (23, 2, 650, 1176.67), (23, 2, 850, 1176.67), (23, 3, 25, 120),
  (23, 3, 580, 120), (23, 3, 650, 80.7572), (23, 3, 850, 87.7612), (23, 4, 1e10, 650), (23, 5, 1e10, 580), (23, 6, 1e10, 390000),
  (23, 7, 650, 5.56353e-07), (23, 7, 750, 4.6344e-07), (23, 7, 850, 3.99816e-07), (23, 8, 1e10, 1.9e-05), (23, 11, 1e10, 0.6), (23, 12, 650, 0.00137397),
  (23, 12, 750, 0.00112956), (23, 12, 850, 0.00096159);

-- 24: AM60B
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (24, 8, 15, 24, '2026-12-28', 'Mg-Al-Mn high-pressure die-casting alloy (5.5-6.5 % Al) for ductile, energy-absorbing parts. Sources: liquidus 615 C, solidus 545 C, latent heat 370 kJ/kg, specific heat 1000 J/(kg K), density 1800 kg/m3: MatMake data sheet "Magnesium AM60B-F (UNS M10602)"; conductivity 61 W/(m K), expansion 26e-6 /K: AZoM data sheet "Magnesium AM60B Cast Alloy (M10602)". Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (24, 1, 'AM60B'), (24, 2, 'AM60B'), (24, 3, 'AM60B (M10602)'), (24, 4, 'AM60B'), (24, 5, 'AM60B');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (24, 1, 25, 1800), (24, 1, 200, 1775.65), (24, 1, 400, 1748.36), (24, 1, 545, 1728.92), (24, 1, 615, 1656.1), (24, 1, 715, 1629.18),
  (24, 1, 815, 1602.25), (24, 2, 25, 1000), (24, 2, 545, 1000), (24, 2, 615, 1411.59), (24, 2, 815, 1411.59), (24, 3, 25, 61),
  (24, 3, 545, 61), (24, 3, 615, 62.4627), (24, 3, 815, 64.9621), (24, 4, 1e10, 615), (24, 5, 1e10, 545), (24, 6, 1e10, 370000),
  (24, 7, 615, 9.20101e-07), (24, 7, 715, 6.15784e-07), (24, 7, 815, 4.45147e-07), (24, 8, 1e10, 2.6e-05), (24, 11, 1e10, 0.6), (24, 12, 615, 0.00152378),
  (24, 12, 715, 0.00100322), (24, 12, 815, 0.000713237);

-- 25: AM50A
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (25, 8, 15, 25, '2026-12-28', 'Mg-Al-Mn high-pressure die-casting alloy (4.4-5.4 % Al) for ductile parts such as wheels and seat frames. Sources: liquidus 620 C, solidus 570 C, latent heat 350 kJ/kg, conductivity 65 W/(m K), expansion 26e-6 /K: MakeItFrom.com data sheet "AM50A (AM50A-F, M10500) Magnesium"; density 1770 kg/m3, specific heat 1020 J/(kg K): MatMake data sheet "Magnesium AM50A-F (UNS M10500)"; EN 1753 MC21220: AZoM data sheet "Magnesium AM50A-F". Solid density from the 25 C value and the expansion, rho(T) = rho25 / (1 + a (T - 25))^3; specific heat and conductivity of the solid the data-sheet values up to the solidus; the liquid from the base metal (data/materials/README.md, "Liquid values of the light-alloy grades"): its density scaled by the alloy''s to the base metal''s solid density at 25 C, its heat capacity, its viscosity, its conductivity with the solutes'' electrical resistivity (Wiedemann-Franz with Matthiessen''s rule) added; critical solid fraction 0.6 (J. Campbell, Complete Casting Handbook, 2011).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (25, 1, 'AM50A'), (25, 2, 'EN MC21220 (MgAl5Mn)'), (25, 3, 'AM50A (M10500)'), (25, 4, 'AM50A'), (25, 5, 'AM50A');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (25, 1, 25, 1770), (25, 1, 200, 1746.06), (25, 1, 400, 1719.22), (25, 1, 570, 1696.84), (25, 1, 620, 1627.18), (25, 1, 720, 1600.7),
  (25, 1, 820, 1574.22), (25, 2, 25, 1020), (25, 2, 570, 1020), (25, 2, 620, 1411.59), (25, 2, 820, 1411.59), (25, 3, 25, 65),
  (25, 3, 570, 65), (25, 3, 620, 63.8813), (25, 3, 820, 66.1992), (25, 4, 1e10, 620), (25, 5, 1e10, 570), (25, 6, 1e10, 350000),
  (25, 7, 620, 9.15053e-07), (25, 7, 720, 6.15134e-07), (25, 7, 820, 4.4614e-07), (25, 8, 1e10, 2.6e-05), (25, 11, 1e10, 0.6), (25, 12, 620, 0.00148895),
  (25, 12, 720, 0.000984645), (25, 12, 820, 0.000702324);

-- 26: Water
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (26, 16, 13, 26, '2026-12-17', 'Saturated liquid water. Sources: Incropera et al., Fundamentals of Heat and Mass Transfer, 6th ed. Table A.6, saturated water at 280, 300, 325, 350 and 373.15 K (density, cp, k, viscosity); surface tension from the IAPWS release on the surface tension of ordinary water (2014).');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (26, 1, 'Water'), (26, 2, 'Water'), (26, 3, 'Water'), (26, 4, 'Water'), (26, 5, 'Water');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (26, 1, 6.85, 1000), (26, 1, 26.85, 997), (26, 1, 51.85, 987.2), (26, 1, 76.85, 973.7), (26, 1, 100.0, 957.9), (26, 2, 6.85, 4198),
  (26, 2, 26.85, 4179), (26, 2, 51.85, 4182), (26, 2, 76.85, 4195), (26, 2, 100.0, 4217), (26, 3, 6.85, 0.582), (26, 3, 26.85, 0.613),
  (26, 3, 51.85, 0.645), (26, 3, 76.85, 0.668), (26, 3, 100.0, 0.68), (26, 7, 6.85, 1.422e-06), (26, 7, 26.85, 8.57573e-07), (26, 7, 51.85, 5.34846e-07),
  (26, 7, 76.85, 3.74859e-07), (26, 7, 100.0, 2.91262e-07), (26, 10, 6.85, 0.0747), (26, 10, 26.85, 0.0717), (26, 10, 51.85, 0.0676), (26, 10, 76.85, 0.0632),
  (26, 10, 100.0, 0.0589), (26, 12, 6.85, 0.001422), (26, 12, 26.85, 0.000855), (26, 12, 51.85, 0.000528), (26, 12, 76.85, 0.000365), (26, 12, 100.0, 0.000279);

-- 27: Oil
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (27, 16, 13, 27, '2026-12-17', 'Mineral oil (unused engine oil) as cooling or heating medium. Sources: Incropera et al., Fundamentals of Heat and Mass Transfer, 6th ed. Table A.5, unused engine oil at 300, 350 and 400 K.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (27, 1, 'Oil'), (27, 2, 'Oil'), (27, 3, 'Oil'), (27, 4, 'Oil'), (27, 5, 'Oil');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (27, 1, 26.85, 884.1), (27, 1, 76.85, 853.9), (27, 1, 126.85, 825.1), (27, 2, 26.85, 1909), (27, 2, 76.85, 2118), (27, 2, 126.85, 2337),
  (27, 3, 26.85, 0.145), (27, 3, 76.85, 0.138), (27, 3, 126.85, 0.134), (27, 7, 26.85, 0.000549712), (27, 7, 76.85, 4.16911e-05), (27, 7, 126.85, 1.05927e-05),
  (27, 12, 26.85, 0.486), (27, 12, 76.85, 0.0356), (27, 12, 126.85, 0.00874);

-- 195: Air
INSERT INTO TB_MAT (MAT_ID, MDB_ID, ALS_ID, HPRT_ID, MAT_DATE, MAT_MEMO) VALUES (195, 16, 13, 195, '2026-12-17', 'Dry air at atmospheric pressure. Sources: Incropera et al., Fundamentals of Heat and Mass Transfer, 6th ed. Table A.4, air at 1 atm from 300 to 1200 K.');
INSERT INTO TB_NM (MAT_ID, NMS_ID, NM_NAME) VALUES (195, 1, 'Air'), (195, 2, 'Air'), (195, 3, 'Air'), (195, 4, 'Air'), (195, 5, 'Air');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (195, 1, 26.85, 1.1614), (195, 1, 126.85, 0.8711), (195, 1, 226.85, 0.6964), (195, 1, 326.85, 0.5804), (195, 1, 526.85, 0.4354), (195, 1, 726.85, 0.3482),
  (195, 1, 926.85, 0.2902), (195, 2, 26.85, 1007), (195, 2, 126.85, 1014), (195, 2, 226.85, 1030), (195, 2, 326.85, 1051), (195, 2, 526.85, 1099),
  (195, 2, 726.85, 1141), (195, 2, 926.85, 1175), (195, 3, 26.85, 0.0263), (195, 3, 126.85, 0.0338), (195, 3, 226.85, 0.0407), (195, 3, 326.85, 0.0469),
  (195, 3, 526.85, 0.0573), (195, 3, 726.85, 0.0667), (195, 3, 926.85, 0.0763), (195, 7, 26.85, 1.58946e-05), (195, 7, 126.85, 2.64149e-05), (195, 7, 226.85, 3.87852e-05),
  (195, 7, 326.85, 5.26878e-05), (195, 7, 526.85, 8.49334e-05), (195, 7, 726.85, 0.000121884), (195, 7, 926.85, 0.000163198), (195, 12, 26.85, 1.846e-05), (195, 12, 126.85, 2.301e-05),
  (195, 12, 226.85, 2.701e-05), (195, 12, 326.85, 3.058e-05), (195, 12, 526.85, 3.698e-05), (195, 12, 726.85, 4.244e-05), (195, 12, 926.85, 4.736e-05);

-- Solid-fraction curves (property 14: mass fraction solid against temperature, 0 at the
-- liquidus of the record, 1 at its solidus): the Scheil path of the nominal composition of each grade as
-- kelvra computes it over dbs/thermo/Al.db, cut to the range of the record and thinned by
-- solidfraction.py beside this file, which prints these rows.
-- 1 A356 (AlSi7Mg0.3): engine liquidus 614.5 C, plateau from 576.9 C at fs 0.462; record 555-615 C
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (1, 14, 615, 0), (1, 14, 613.04, 0.0331), (1, 14, 611.56, 0.0641), (1, 14, 610.42, 0.0864), (1, 14, 610, 0.0945), (1, 14, 608.2, 0.1272), (1, 14, 606.33, 0.1588), (1, 14, 604.3, 0.1906), (1, 14, 602.11, 0.2221), (1, 14, 599.06, 0.2622), (1, 14, 596.25, 0.2956), (1, 14, 595.31, 0.306), (1, 14, 595, 0.3094), (1, 14, 591.88, 0.3418), (1, 14, 587.66, 0.3808), (1, 14, 585.16, 0.4017), (1, 14, 585, 0.403), (1, 14, 580.78, 0.4351), (1, 14, 576.86, 0.472), (1, 14, 575.2, 0.4824), (1, 14, 575.11, 0.5153), (1, 14, 575.02, 0.5472), (1, 14, 574.89, 0.5877), (1, 14, 574.77, 0.6196), (1, 14, 574.63, 0.6522), (1, 14, 574.47, 0.6843), (1, 14, 574.28, 0.7169), (1, 14, 574.05, 0.7486), (1, 14, 573.76, 0.7807), (1, 14, 573.38, 0.8131), (1, 14, 572.87, 0.8459), (1, 14, 572.16, 0.878), (1, 14, 570.96, 0.9181), (1, 14, 568.05, 0.9503), (1, 14, 565, 0.9676), (1, 14, 560.94, 0.9788), (1, 14, 555, 1);
-- 3 A413 (AlSi12): engine liquidus 580.7 C, plateau from 577.4 C at fs 0.041; record 574-582 C
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (3, 14, 582, 0), (3, 14, 580, 0.0102), (3, 14, 577.37, 0.0414), (3, 14, 574, 1);
-- 20 A357 (AlSi7Mg0.6): engine liquidus 613.3 C, plateau from 575.0 C at fs 0.462; record 560-610 C
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (20, 14, 610, 0), (20, 14, 609.45, 0.0818), (20, 14, 607.73, 0.1134), (20, 14, 605.86, 0.1454), (20, 14, 605.23, 0.1556), (20, 14, 605, 0.1593), (20, 14, 602.89, 0.1916), (20, 14, 600.63, 0.2236), (20, 14, 597.42, 0.2647), (20, 14, 594.06, 0.3033), (20, 14, 590.94, 0.3356), (20, 14, 587.81, 0.365), (20, 14, 585.31, 0.3867), (20, 14, 585, 0.3893), (20, 14, 580.94, 0.4211), (20, 14, 577.03, 0.4487), (20, 14, 575.47, 0.4589), (20, 14, 575, 0.4668), (20, 14, 574.18, 0.4771), (20, 14, 574.06, 0.5089), (20, 14, 573.92, 0.5422), (20, 14, 573.76, 0.5742), (20, 14, 573.58, 0.6068), (20, 14, 573.37, 0.639), (20, 14, 573.13, 0.6712), (20, 14, 572.84, 0.7049), (20, 14, 572.49, 0.7374), (20, 14, 572.08, 0.7689), (20, 14, 571.53, 0.8017), (20, 14, 570.84, 0.8334), (20, 14, 569.61, 0.8723), (20, 14, 569.14, 0.8832), (20, 14, 567.19, 0.9155), (20, 14, 563.28, 0.9481), (20, 14, 560, 1);
-- 21 AlSi10Mg(Cu): engine liquidus 592.8 C, plateau from 575.8 C at fs 0.204; record 530-600 C
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (21, 14, 600, 0), (21, 14, 592.77, 0.0013), (21, 14, 592.23, 0.0094), (21, 14, 590.09, 0.0402), (21, 14, 590, 0.0414), (21, 14, 587.66, 0.0728), (21, 14, 585, 0.1059), (21, 14, 582.19, 0.1384), (21, 14, 580.31, 0.1588), (21, 14, 580, 0.1621), (21, 14, 576.93, 0.1931), (21, 14, 575.76, 0.2043), (21, 14, 575.27, 0.2407), (21, 14, 575.21, 0.2725), (21, 14, 575.15, 0.3046), (21, 14, 575.09, 0.3366), (21, 14, 575.02, 0.3684), (21, 14, 574.92, 0.4089), (21, 14, 574.83, 0.4415), (21, 14, 574.73, 0.4743), (21, 14, 574.63, 0.5067), (21, 14, 574.51, 0.5382), (21, 14, 574.38, 0.5697), (21, 14, 574.23, 0.6015), (21, 14, 574.05, 0.6336), (21, 14, 573.85, 0.6658), (21, 14, 573.6, 0.6981), (21, 14, 573.32, 0.7293), (21, 14, 572.95, 0.7625), (21, 14, 572.5, 0.7942), (21, 14, 571.89, 0.8266), (21, 14, 571.07, 0.8583), (21, 14, 570, 0.8868), (21, 14, 567.97, 0.9197), (21, 14, 565.47, 0.9421), (21, 14, 565, 0.9451), (21, 14, 560, 0.9654), (21, 14, 555, 0.9754), (21, 14, 550, 0.9811), (21, 14, 545, 0.9848), (21, 14, 540, 0.9873), (21, 14, 535, 0.9891), (21, 14, 530, 1);
-- 22 319.0 (AlSi6Cu4): engine liquidus 611.4 C, plateau from 568.1 C at fs 0.469; record 516-604 C
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (22, 14, 604, 0), (22, 14, 603.67, 0.14), (22, 14, 601.56, 0.1711), (22, 14, 600.08, 0.1917), (22, 14, 600, 0.1927), (22, 14, 597.58, 0.224), (22, 14, 595, 0.2546), (22, 14, 592.19, 0.2853), (22, 14, 588.91, 0.3179), (22, 14, 585.47, 0.3489), (22, 14, 585, 0.3529), (22, 14, 581.09, 0.3843), (22, 14, 577.19, 0.4126), (22, 14, 573.44, 0.4373), (22, 14, 570, 0.4581), (22, 14, 568.1, 0.4753), (22, 14, 566.77, 0.4859), (22, 14, 566.19, 0.5172), (22, 14, 565.52, 0.5492), (22, 14, 564.73, 0.5822), (22, 14, 563.83, 0.6143), (22, 14, 562.81, 0.6454), (22, 14, 561.56, 0.6776), (22, 14, 560.63, 0.6983), (22, 14, 560.08, 0.7093), (22, 14, 560, 0.7108), (22, 14, 558.2, 0.7415), (22, 14, 555.78, 0.774), (22, 14, 552.81, 0.8043), (22, 14, 550.16, 0.8252), (22, 14, 550, 0.8263), (22, 14, 546.56, 0.8472), (22, 14, 542.5, 0.866), (22, 14, 536.56, 0.8859), (22, 14, 530.63, 0.9002), (22, 14, 530, 0.9014), (22, 14, 516, 1);

-- Heat-transfer records between a cast alloy and a mould, chill, coating or sleeve
-- material; each curve runs over the casting-side temperature: the lower value once the
-- alloy is solid (gap formed), the higher one while it is liquid.
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (1, 1, 11, '2026-12-17', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (1, 1, 355, 400), (1, 1, 555, 400), (1, 1, 615, 800), (1, 1, 815, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (2, 1, 12, '2026-12-17', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (2, 1, 355, 350), (2, 1, 555, 350), (2, 1, 615, 700), (2, 1, 815, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (3, 1, 9, '2026-12-17', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (3, 1, 355, 800), (3, 1, 555, 800), (3, 1, 615, 2500), (3, 1, 815, 2500), (3, 2, 355, 1500), (3, 2, 555, 1500), (3, 2, 615, 4000), (3, 2, 815, 4000), (3, 3, 355, 4000), (3, 3, 555, 4000), (3, 3, 615, 40000), (3, 3, 815, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (4, 1, 10, '2026-12-17', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (4, 1, 355, 1500), (4, 1, 555, 1500), (4, 1, 615, 5000), (4, 1, 815, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (5, 1, 18, '2026-12-17', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (5, 1, 355, 600), (5, 1, 555, 600), (5, 1, 615, 2000), (5, 1, 815, 2000), (5, 2, 355, 1000), (5, 2, 555, 1000), (5, 2, 615, 3000), (5, 2, 815, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (6, 2, 11, '2026-12-17', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (6, 1, 338, 400), (6, 1, 538, 400), (6, 1, 593, 800), (6, 1, 793, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (7, 2, 12, '2026-12-17', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (7, 1, 338, 350), (7, 1, 538, 350), (7, 1, 593, 700), (7, 1, 793, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (8, 2, 9, '2026-12-17', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (8, 1, 338, 800), (8, 1, 538, 800), (8, 1, 593, 2500), (8, 1, 793, 2500), (8, 2, 338, 1500), (8, 2, 538, 1500), (8, 2, 593, 4000), (8, 2, 793, 4000), (8, 3, 338, 4000), (8, 3, 538, 4000), (8, 3, 593, 40000), (8, 3, 793, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (9, 2, 10, '2026-12-17', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (9, 1, 338, 1500), (9, 1, 538, 1500), (9, 1, 593, 5000), (9, 1, 793, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (10, 2, 18, '2026-12-17', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (10, 1, 338, 600), (10, 1, 538, 600), (10, 1, 593, 2000), (10, 1, 793, 2000), (10, 2, 338, 1000), (10, 2, 538, 1000), (10, 2, 593, 3000), (10, 2, 793, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (11, 3, 11, '2026-12-17', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (11, 1, 374, 400), (11, 1, 574, 400), (11, 1, 582, 800), (11, 1, 782, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (12, 3, 12, '2026-12-17', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (12, 1, 374, 350), (12, 1, 574, 350), (12, 1, 582, 700), (12, 1, 782, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (13, 3, 9, '2026-12-17', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (13, 1, 374, 800), (13, 1, 574, 800), (13, 1, 582, 2500), (13, 1, 782, 2500), (13, 2, 374, 1500), (13, 2, 574, 1500), (13, 2, 582, 4000), (13, 2, 782, 4000), (13, 3, 374, 4000), (13, 3, 574, 4000), (13, 3, 582, 40000), (13, 3, 782, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (14, 3, 10, '2026-12-17', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (14, 1, 374, 1500), (14, 1, 574, 1500), (14, 1, 582, 5000), (14, 1, 782, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (15, 3, 18, '2026-12-17', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (15, 1, 374, 600), (15, 1, 574, 600), (15, 1, 582, 2000), (15, 1, 782, 2000), (15, 2, 374, 1000), (15, 2, 574, 1000), (15, 2, 582, 3000), (15, 2, 782, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (16, 4, 11, '2026-12-17', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (16, 1, 270, 400), (16, 1, 470, 400), (16, 1, 595, 800), (16, 1, 795, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (17, 4, 12, '2026-12-17', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (17, 1, 270, 350), (17, 1, 470, 350), (17, 1, 595, 700), (17, 1, 795, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (18, 4, 9, '2026-12-17', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (18, 1, 270, 800), (18, 1, 470, 800), (18, 1, 595, 2500), (18, 1, 795, 2500), (18, 2, 270, 1500), (18, 2, 470, 1500), (18, 2, 595, 4000), (18, 2, 795, 4000), (18, 3, 270, 4000), (18, 3, 470, 4000), (18, 3, 595, 40000), (18, 3, 795, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (19, 4, 10, '2026-12-17', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (19, 1, 270, 1500), (19, 1, 470, 1500), (19, 1, 595, 5000), (19, 1, 795, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (20, 4, 18, '2026-12-17', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (20, 1, 270, 600), (20, 1, 470, 600), (20, 1, 595, 2000), (20, 1, 795, 2000), (20, 2, 270, 1000), (20, 2, 470, 1000), (20, 2, 595, 3000), (20, 2, 795, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (21, 11, 19, '2026-12-17', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (21, 1, 181, 400), (21, 1, 381, 400), (21, 1, 387, 800), (21, 1, 587, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (22, 12, 19, '2026-12-17', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (22, 1, 181, 350), (22, 1, 381, 350), (22, 1, 387, 700), (22, 1, 587, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (23, 9, 19, '2026-12-17', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (23, 1, 181, 800), (23, 1, 381, 800), (23, 1, 387, 2500), (23, 1, 587, 2500), (23, 2, 181, 1500), (23, 2, 381, 1500), (23, 2, 387, 4000), (23, 2, 587, 4000), (23, 3, 181, 4000), (23, 3, 381, 4000), (23, 3, 387, 40000), (23, 3, 587, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (24, 10, 19, '2026-12-17', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (24, 1, 181, 1500), (24, 1, 381, 1500), (24, 1, 387, 5000), (24, 1, 587, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (25, 18, 19, '2026-12-17', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (25, 1, 181, 600), (25, 1, 381, 600), (25, 1, 387, 2000), (25, 1, 587, 2000), (25, 2, 181, 1000), (25, 2, 381, 1000), (25, 2, 387, 3000), (25, 2, 587, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (26, 1, 14, '2026-12-17', 'Aluminium alloy - investment shell');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (26, 1, 355, 300), (26, 1, 555, 300), (26, 1, 615, 700), (26, 1, 815, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (27, 1, 13, '2026-12-17', 'Aluminium alloy - zircon sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (27, 1, 355, 500), (27, 1, 555, 500), (27, 1, 615, 1000), (27, 1, 815, 1000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (28, 5, 11, '2026-12-17', 'Ferrous alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (28, 1, 945, 500), (28, 1, 1145, 500), (28, 1, 1205, 1000), (28, 1, 1405, 1000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (29, 5, 12, '2026-12-17', 'Ferrous alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (29, 1, 945, 450), (29, 1, 1145, 450), (29, 1, 1205, 900), (29, 1, 1405, 900);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (30, 5, 13, '2026-12-17', 'Ferrous alloy - zircon sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (30, 1, 945, 600), (30, 1, 1145, 600), (30, 1, 1205, 1200), (30, 1, 1405, 1200);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (31, 5, 18, '2026-12-17', 'Ferrous alloy - coating layer');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (31, 1, 945, 600), (31, 1, 1145, 600), (31, 1, 1205, 1500), (31, 1, 1405, 1500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (32, 5, 15, '2026-12-17', 'Ferrous alloy - exothermic sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (32, 1, 945, 300), (32, 1, 1145, 300), (32, 1, 1205, 500), (32, 1, 1405, 500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (33, 5, 16, '2026-12-17', 'Ferrous alloy - insulating sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (33, 1, 945, 200), (33, 1, 1145, 200), (33, 1, 1205, 400), (33, 1, 1405, 400);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (34, 6, 11, '2026-12-17', 'Ferrous alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (34, 1, 920, 500), (34, 1, 1120, 500), (34, 1, 1175, 1000), (34, 1, 1375, 1000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (35, 6, 12, '2026-12-17', 'Ferrous alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (35, 1, 920, 450), (35, 1, 1120, 450), (35, 1, 1175, 900), (35, 1, 1375, 900);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (36, 6, 13, '2026-12-17', 'Ferrous alloy - zircon sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (36, 1, 920, 600), (36, 1, 1120, 600), (36, 1, 1175, 1200), (36, 1, 1375, 1200);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (37, 6, 18, '2026-12-17', 'Ferrous alloy - coating layer');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (37, 1, 920, 600), (37, 1, 1120, 600), (37, 1, 1175, 1500), (37, 1, 1375, 1500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (38, 6, 15, '2026-12-17', 'Ferrous alloy - exothermic sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (38, 1, 920, 300), (38, 1, 1120, 300), (38, 1, 1175, 500), (38, 1, 1375, 500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (39, 6, 16, '2026-12-17', 'Ferrous alloy - insulating sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (39, 1, 920, 200), (39, 1, 1120, 200), (39, 1, 1175, 400), (39, 1, 1375, 400);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (40, 7, 11, '2026-12-17', 'Ferrous alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (40, 1, 1265, 500), (40, 1, 1465, 500), (40, 1, 1510, 1000), (40, 1, 1710, 1000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (41, 7, 12, '2026-12-17', 'Ferrous alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (41, 1, 1265, 450), (41, 1, 1465, 450), (41, 1, 1510, 900), (41, 1, 1710, 900);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (42, 7, 13, '2026-12-17', 'Ferrous alloy - zircon sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (42, 1, 1265, 600), (42, 1, 1465, 600), (42, 1, 1510, 1200), (42, 1, 1710, 1200);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (43, 7, 18, '2026-12-17', 'Ferrous alloy - coating layer');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (43, 1, 1265, 600), (43, 1, 1465, 600), (43, 1, 1510, 1500), (43, 1, 1710, 1500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (44, 7, 15, '2026-12-17', 'Ferrous alloy - exothermic sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (44, 1, 1265, 300), (44, 1, 1465, 300), (44, 1, 1510, 500), (44, 1, 1710, 500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (45, 7, 16, '2026-12-17', 'Ferrous alloy - insulating sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (45, 1, 1265, 200), (45, 1, 1465, 200), (45, 1, 1510, 400), (45, 1, 1710, 400);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (46, 5, 9, '2026-12-17', 'Cast iron - steel permanent mould');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (46, 1, 945, 800), (46, 1, 1145, 800), (46, 1, 1205, 2000), (46, 1, 1405, 2000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (47, 6, 9, '2026-12-17', 'Cast iron - steel permanent mould');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (47, 1, 920, 800), (47, 1, 1120, 800), (47, 1, 1175, 2000), (47, 1, 1375, 2000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (48, 7, 14, '2026-12-17', 'Steel - investment shell');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (48, 1, 1265, 400), (48, 1, 1465, 400), (48, 1, 1510, 1000), (48, 1, 1710, 1000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (49, 1, 15, '2026-12-17', 'Aluminium alloy - exothermic sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (49, 1, 355, 250), (49, 1, 555, 250), (49, 1, 615, 500), (49, 1, 815, 500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (50, 1, 16, '2026-12-17', 'Aluminium alloy - insulating sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (50, 1, 355, 150), (50, 1, 555, 150), (50, 1, 615, 400), (50, 1, 815, 400);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (51, 3, 15, '2026-12-17', 'Aluminium alloy - exothermic sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (51, 1, 374, 250), (51, 1, 574, 250), (51, 1, 582, 500), (51, 1, 782, 500);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (52, 3, 16, '2026-12-17', 'Aluminium alloy - insulating sleeve');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (52, 1, 374, 150), (52, 1, 574, 150), (52, 1, 582, 400), (52, 1, 782, 400);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (53, 8, 11, '2026-12-17', 'Brass - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (53, 1, 713, 450), (53, 1, 913, 450), (53, 1, 940, 900), (53, 1, 1140, 900);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (54, 8, 12, '2026-12-17', 'Brass - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (54, 1, 713, 400), (54, 1, 913, 400), (54, 1, 940, 800), (54, 1, 1140, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (55, 8, 9, '2026-12-17', 'Brass - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (55, 1, 713, 1000), (55, 1, 913, 1000), (55, 1, 940, 2500), (55, 1, 1140, 2500), (55, 3, 713, 4000), (55, 3, 913, 4000), (55, 3, 940, 30000), (55, 3, 1140, 30000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (56, 8, 18, '2026-12-17', 'Brass - coating layer');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (56, 1, 713, 600), (56, 1, 913, 600), (56, 1, 940, 1800), (56, 1, 1140, 1800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (57, 11, 20, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (57, 1, 360, 400), (57, 1, 560, 400), (57, 1, 610, 800), (57, 1, 810, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (58, 12, 20, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (58, 1, 360, 350), (58, 1, 560, 350), (58, 1, 610, 700), (58, 1, 810, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (59, 9, 20, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (59, 1, 360, 800), (59, 1, 560, 800), (59, 1, 610, 2500), (59, 1, 810, 2500), (59, 2, 360, 1500), (59, 2, 560, 1500), (59, 2, 610, 4000), (59, 2, 810, 4000), (59, 3, 360, 4000), (59, 3, 560, 4000), (59, 3, 610, 40000), (59, 3, 810, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (60, 10, 20, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (60, 1, 360, 1500), (60, 1, 560, 1500), (60, 1, 610, 5000), (60, 1, 810, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (61, 18, 20, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (61, 1, 360, 600), (61, 1, 560, 600), (61, 1, 610, 2000), (61, 1, 810, 2000), (61, 2, 360, 1000), (61, 2, 560, 1000), (61, 2, 610, 3000), (61, 2, 810, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (62, 11, 21, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (62, 1, 330, 400), (62, 1, 530, 400), (62, 1, 600, 800), (62, 1, 800, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (63, 12, 21, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (63, 1, 330, 350), (63, 1, 530, 350), (63, 1, 600, 700), (63, 1, 800, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (64, 9, 21, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (64, 1, 330, 800), (64, 1, 530, 800), (64, 1, 600, 2500), (64, 1, 800, 2500), (64, 2, 330, 1500), (64, 2, 530, 1500), (64, 2, 600, 4000), (64, 2, 800, 4000), (64, 3, 330, 4000), (64, 3, 530, 4000), (64, 3, 600, 40000), (64, 3, 800, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (65, 10, 21, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (65, 1, 330, 1500), (65, 1, 530, 1500), (65, 1, 600, 5000), (65, 1, 800, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (66, 18, 21, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (66, 1, 330, 600), (66, 1, 530, 600), (66, 1, 600, 2000), (66, 1, 800, 2000), (66, 2, 330, 1000), (66, 2, 530, 1000), (66, 2, 600, 3000), (66, 2, 800, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (67, 11, 22, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (67, 1, 316, 400), (67, 1, 516, 400), (67, 1, 604, 800), (67, 1, 804, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (68, 12, 22, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (68, 1, 316, 350), (68, 1, 516, 350), (68, 1, 604, 700), (68, 1, 804, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (69, 9, 22, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (69, 1, 316, 800), (69, 1, 516, 800), (69, 1, 604, 2500), (69, 1, 804, 2500), (69, 2, 316, 1500), (69, 2, 516, 1500), (69, 2, 604, 4000), (69, 2, 804, 4000), (69, 3, 316, 4000), (69, 3, 516, 4000), (69, 3, 604, 40000), (69, 3, 804, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (70, 10, 22, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (70, 1, 316, 1500), (70, 1, 516, 1500), (70, 1, 604, 5000), (70, 1, 804, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (71, 18, 22, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (71, 1, 316, 600), (71, 1, 516, 600), (71, 1, 604, 2000), (71, 1, 804, 2000), (71, 2, 316, 1000), (71, 2, 516, 1000), (71, 2, 604, 3000), (71, 2, 804, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (72, 11, 23, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (72, 1, 380, 400), (72, 1, 580, 400), (72, 1, 650, 800), (72, 1, 850, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (73, 12, 23, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (73, 1, 380, 350), (73, 1, 580, 350), (73, 1, 650, 700), (73, 1, 850, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (74, 9, 23, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (74, 1, 380, 800), (74, 1, 580, 800), (74, 1, 650, 2500), (74, 1, 850, 2500), (74, 2, 380, 1500), (74, 2, 580, 1500), (74, 2, 650, 4000), (74, 2, 850, 4000), (74, 3, 380, 4000), (74, 3, 580, 4000), (74, 3, 650, 40000), (74, 3, 850, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (75, 10, 23, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (75, 1, 380, 1500), (75, 1, 580, 1500), (75, 1, 650, 5000), (75, 1, 850, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (76, 18, 23, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (76, 1, 380, 600), (76, 1, 580, 600), (76, 1, 650, 2000), (76, 1, 850, 2000), (76, 2, 380, 1000), (76, 2, 580, 1000), (76, 2, 650, 3000), (76, 2, 850, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (77, 11, 24, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (77, 1, 345, 400), (77, 1, 545, 400), (77, 1, 615, 800), (77, 1, 815, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (78, 12, 24, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (78, 1, 345, 350), (78, 1, 545, 350), (78, 1, 615, 700), (78, 1, 815, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (79, 9, 24, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (79, 1, 345, 800), (79, 1, 545, 800), (79, 1, 615, 2500), (79, 1, 815, 2500), (79, 2, 345, 1500), (79, 2, 545, 1500), (79, 2, 615, 4000), (79, 2, 815, 4000), (79, 3, 345, 4000), (79, 3, 545, 4000), (79, 3, 615, 40000), (79, 3, 815, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (80, 10, 24, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (80, 1, 345, 1500), (80, 1, 545, 1500), (80, 1, 615, 5000), (80, 1, 815, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (81, 18, 24, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (81, 1, 345, 600), (81, 1, 545, 600), (81, 1, 615, 2000), (81, 1, 815, 2000), (81, 2, 345, 1000), (81, 2, 545, 1000), (81, 2, 615, 3000), (81, 2, 815, 3000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (82, 11, 25, '2026-12-28', 'Light alloy - green sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (82, 1, 370, 400), (82, 1, 570, 400), (82, 1, 620, 800), (82, 1, 820, 800);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (83, 12, 25, '2026-12-28', 'Light alloy - resin-bonded sand');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (83, 1, 370, 350), (83, 1, 570, 350), (83, 1, 620, 700), (83, 1, 820, 700);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (84, 9, 25, '2026-12-28', 'Light alloy - steel die');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (84, 1, 370, 800), (84, 1, 570, 800), (84, 1, 620, 2500), (84, 1, 820, 2500), (84, 2, 370, 1500), (84, 2, 570, 1500), (84, 2, 620, 4000), (84, 2, 820, 4000), (84, 3, 370, 4000), (84, 3, 570, 4000), (84, 3, 620, 40000), (84, 3, 820, 40000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (85, 10, 25, '2026-12-28', 'Light alloy - copper chill');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (85, 1, 370, 1500), (85, 1, 570, 1500), (85, 1, 620, 5000), (85, 1, 820, 5000);
INSERT INTO TB_HTC (HTC_ID, HPRT_ID1, HPRT_ID2, HTC_DATE, HTC_MEMO) VALUES (86, 18, 25, '2026-12-28', 'Light alloy - coated die (coating layer)');
INSERT INTO TB_HDAT (HTC_ID, HPRP_ID, GRP_X, GRP_Y) VALUES (86, 1, 370, 600), (86, 1, 570, 600), (86, 1, 620, 2000), (86, 1, 820, 2000), (86, 2, 370, 1000), (86, 2, 570, 1000), (86, 2, 620, 3000), (86, 2, 820, 3000);

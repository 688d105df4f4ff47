CREATE TABLE notes (n INTEGER, tag VARCHAR(5), note TEXT, photo BLOB);
INSERT INTO notes VALUES (1, 'a tag of well over thirty-two bytes, far past its declared five',
                          replace(hex(zeroblob(5000)), '00', 'é') || ' end', x'00ff00');
INSERT INTO notes VALUES (2, NULL, NULL, NULL);
INSERT INTO notes VALUES (3, 'Ö', 'Ann Ö 😀 山田', x'');
CREATE TABLE "odd name" (x TEXT);
INSERT INTO "odd name" VALUES ('in odd');

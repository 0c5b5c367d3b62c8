#!/usr/bin/python3
"""Writes tools/formula_corpus.fods (formulas over the evaluator's functions)
and has LibreOffice turn it into tests/data/formula/lo_formulas.xls, which
carries LibreOffice's computed results with every formula.

Run from the project folder: /usr/bin/python3 tools/make_formula_corpus.py"""
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

DATA = [  # sheet "Data": columns A..E, rows 1..10
    [1, "one", True, 0.5, "1"],
    [2, "two", False, -1.25, "abc"],
    [3, "three", None, 2.675, " 7 "],
    [4, "Four", 1, 100, "x y  z"],
    [5, "five", 2, -3.5, ""],
    [6, "six", 3, 1e-7, "TRUE"],
    [7, "seven", 4, 123456.789, "2.5"],
    [8, "eight", 5, -0.5, "Tokyo"],
    [9, "nine", 6, 1e15, "a*b"],
    [10, "ten", 7, 0, "機材"],
]

FORMULAS = r"""
=1+2*3
=2^3^2
=-2^2
=10%*3
="1"+1
="a"+1
=TRUE+TRUE
=Data!E3*2
=Data!E2*2
=Data!A1&Data!B1
=1&TRUE
=0.1+0.2=0.3
="a"<"B"
="A"="a"
=1<"a"
="z"<TRUE
="1"=1
=Data!C3=0
=Data!C3=""
=1/0
=Data!A1/Data!D10
=NA()+1
=SQRT(-1)
=IF(Data!A1>0,"pos","neg")
=IF(0,1)
=IF(Data!A2=2,Data!B2,Data!B3)
=IF("x",1,2)
=AND(Data!A1:A3)
=AND(1,0)
=AND(Data!C1:C3)
=OR(0,FALSE)
=OR(Data!C1:C2)
=NOT(1)
=NOT(Data!C2)
=TRUE()
=FALSE()
=SUM(Data!A1:A10)
=SUM(Data!A:A)
=SUM(Data!A1:E10)
=SUM(Data!A1:A3,"4",TRUE)
=SUM(Data!A1,"a")
=SUM(Data!D1:D10)
=SUMIF(Data!A1:A10,">5")
=SUMIF(Data!A1:A10,"<=3",Data!D1:D10)
=SUMIF(Data!B1:B10,"t*",Data!A1:A10)
=SUMIF(Data!B1:B10,"four",Data!A1:A10)
=SUMIF(Data!A1:A10,5)
=SUMPRODUCT(Data!A1:A10,Data!D1:D10)
=SUMPRODUCT(Data!A1:A3,Data!A1:A3,Data!A1:A3)
=PRODUCT(Data!A1:A5)
=PRODUCT(Data!D1:D4,2)
=COUNT(Data!A1:E10)
=COUNT(1,"2","x",TRUE)
=COUNTA(Data!A1:E10)
=COUNTA(Data!C1:C5)
=COUNTIF(Data!A1:A10,">=4")
=COUNTIF(Data!B1:B10,"*e*")
=COUNTIF(Data!B1:B10,"?????")
=COUNTIF(Data!C1:C10,TRUE)
=COUNTIF(Data!A1:A10,"<>3")
=AVERAGE(Data!A1:A10)
=AVERAGE(Data!D1:D10)
=AVERAGE(Data!B1:B3)
=MIN(Data!A1:A10)
=MIN(Data!D1:D10)
=MAX(Data!D1:D10)
=MAX(Data!B1:B3)
=MIN(3,1,2)
=ABS(-3.5)
=ABS(Data!D2)
=ROUND(2.675,2)
=ROUND(Data!D3,2)
=ROUND(-2.5,0)
=ROUND(1234.5678,-2)
=ROUND(0.285,2)
=ROUND(1.005,2)
=ROUND(-1.005,2)
=ROUND(123456.789,1)
=ROUNDUP(1.21,1)
=ROUNDUP(-1.21,1)
=ROUNDUP(1234,-2)
=ROUNDDOWN(-1.29,1)
=ROUNDDOWN(2.999,2)
=ROUNDDOWN(1299,-2)
=INT(-1.5)
=INT(2.9)
=TRUNC(-1.7)
=TRUNC(3.14159,3)
=MOD(-3,2)
=MOD(3,-2)
=MOD(10.5,3)
=MOD(1,0)
=SQRT(16)
=SQRT(2)
=POWER(2,10)
=POWER(2,0.5)
=POWER(-8,1/3)
=EXP(1)
=EXP(-2)
=LN(10)
=LN(0)
=LOG(100)
=LOG(8,2)
=LOG(-1)
=LOG10(1000)
=LOG10(0.001)
=PI()
=PI()*2
=SIGN(-2)
=SIGN(0)
=SIGN(Data!D1)
=CEILING(2.5,1)
=CEILING(-2.5,-1)
=CEILING(2.5,-1)
=CEILING(1.23,0.1)
=FLOOR(-2.5,-1)
=FLOOR(2.5,0)
=FLOOR(7.8,2)
=INDEX(Data!A1:A10,3)
=INDEX(Data!A1:E10,4,2)
=INDEX(Data!A1:E10,11,1)
=INDEX(Data!A1:E1,3)
=SUM(INDEX(Data!A1:A10,2):Data!A5)
=MATCH(4,Data!A1:A10,0)
=MATCH(4.5,Data!A1:A10)
=MATCH(0,Data!A1:A10)
=MATCH("F*",Data!B1:B10,0)
=MATCH("six",Data!B1:B10,0)
=MATCH(99,Data!A1:A10,0)
=MATCH(9,Data!A10:A1,-1)
=VLOOKUP(3,Data!A1:B10,2,FALSE)
=VLOOKUP(3.7,Data!A1:B10,2)
=VLOOKUP(3,Data!A1:B10,3,FALSE)
=VLOOKUP(99,Data!A1:B10,2,FALSE)
=VLOOKUP("seven",Data!B1:D10,3,FALSE)
=HLOOKUP(2,Data!A1:B10,2,FALSE)
=HLOOKUP("one",Data!B1:D3,3,FALSE)
=LOOKUP(4.5,Data!A1:A10,Data!B1:B10)
=LOOKUP(7,Data!A1:B10)
=CHOOSE(2,"a","b","c")
=CHOOSE(4,"a","b")
=CHOOSE(Data!A3,10,20,30)
=SUM(CHOOSE(2,Data!A1:A3,Data!A4:A6))
=ROW()
=ROW(Data!C7)
=COLUMN()
=COLUMN(Data!D1:E2)
=ISBLANK(Data!C3)
=ISBLANK(Data!A1)
=ISNUMBER(Data!A1)
=ISNUMBER(Data!E1)
=ISTEXT(Data!E1)
=ISTEXT(Data!A1)
=ISERROR(1/0)
=ISERROR(1)
=ISNA(NA())
=ISNA(1/0)
=NA()
=LEN("abc")
=LEN(Data!E10)
=LEN(Data!A7)
=LEFT("abcdef",2)
=LEFT(Data!B3)
=RIGHT("abcdef",3)
=RIGHT(Data!E10,1)
=MID("abcdef",2,3)
=MID("abcdef",10,2)
=MID("abc",0,1)
=TRIM(Data!E4)
=TRIM("  lead")
=UPPER(Data!B4)
=LOWER(Data!B4)
=CONCATENATE("a",1,TRUE)
=CONCATENATE(Data!B1,"-",Data!A2)
=VALUE("12.5")
=VALUE(Data!E3)
=VALUE("x")
=TEXT(1234.5,"#,##0.00")
=TEXT(0.25,"0%")
=TEXT(Data!D3,"0.0")
=FIXED(1234.567,1)
=FIXED(1234.567)
=FIXED(1234.567,1,TRUE)
=FIXED(-1234.567,-2)
=DATE(2024,2,29)
=DATE(1900,3,1)
=DATE(2023,14,1)
=DATE(2024,1,0)
=YEAR(45351)
=MONTH(45351)
=DAY(45351)
=YEAR(DATE(1999,12,31)+1)
=機材選定表!B2
=機材選定表!B2*2
=SUM(機材選定表!B1:B3)
=X1+1
=Data!A1+Data!A2*Data!A3-Data!A4/Data!A5
=(Data!A1+Data!A2)*(Data!A3-Data!A4)/Data!A5
=Data!D7*100/3
=1E+300*1E+10
=Data!D9+1
=Data!D6*3
=IF(Data!A1,IF(Data!A2>1,"deep","shallow"),"no")
=SUM(Data!A1:A3)/COUNT(Data!A1:A3)
=ROUND(SQRT(Data!A2^2+Data!A3^2),6)
=Data!B1&" "&Data!B2
=VLOOKUP(MAX(Data!A1:A10)-1,Data!A1:D10,4,FALSE)
=-Data!D2
=+Data!B2
=Data!A10%
=Rate*2
=SUM(Prices)
=VLOOKUP(3,Table,2,FALSE)
=SUMPRODUCT((Data!A1:A10>5)*Data!D1:D10)
=SUMPRODUCT(--(Data!B1:B10="two"))
=SUMPRODUCT(LEN(Data!B1:B10))
=SUMPRODUCT(Data!A1:A10*Data!A1:A10)
=SUMPRODUCT((Data!A1:A10>=3)*(Data!A1:A10<=6),Data!D1:D10)
=SUMPRODUCT(Data!A1:A3*{1;2;3})
=SUMPRODUCT((Data!B1:B10="two")+0)
=IFERROR(1/0,"e")
=IFERROR(Data!A2*3,1/0)
=IFERROR(Data!B2+1,-1)
=IF(Data!A1>0,Data!A1,1/0)
=CHOOSE(Data!A2,1/0,"second",NA())
=SUM(Local)+Rate
=機材選定表!B1*Rate
=SIN(1)
=COS(1)
=TAN(1)
=ATAN(1)
=ASIN(0.5)
=ACOS(2)
=ATAN2(1,2)
=ATAN2(0,0)
=SINH(1)
=COSH(1)
=TANH(0.5)
=ASINH(1)
=ACOSH(0.5)
=ATANH(0.5)
=RADIANS(180)
=DEGREES(PI())
=EVEN(1.5)
=EVEN(-3)
=ODD(2)
=ODD(0)
=FACT(5)
=FACT(-1)
=COMBIN(10,3)
=PERMUT(10,3)
=COMBIN(3,5)
=ISERR(NA())
=ISERR(1/0)
=ISLOGICAL(Data!C1)
=ISNONTEXT(Data!B1)
=ISREF(Data!A1)
=ISREF(1)
=N(Data!A2)
=N(Data!B2)
=T(Data!B2)
=T(Data!A2)
=TYPE("a")
=TYPE(1)
=TYPE(TRUE)
=ERROR.TYPE(1/0)
=ERROR.TYPE(NA())
=ERROR.TYPE(1)
=REPT("ab",3)
=REPT("ab",-1)
=CHAR(65)
=CODE("A")
=EXACT("a","A")
=EXACT("機材","機材")
=CLEAN("a"&CHAR(9)&"b")
=PROPER("hello wORLD 2nd")
=FIND("l","hello")
=FIND("L","hello")
=FIND("l","hello",4)
=FIND("","hello",2)
=SEARCH("L","hello")
=SEARCH("l?o","hello")
=SEARCH("z","hello")
=REPLACE("abcdef",2,3,"X")
=REPLACE("abc",5,1,"X")
=SUBSTITUTE("a-b-c","-","+")
=SUBSTITUTE("a-b-c","-","+",2)
=SUBSTITUTE(Data!E4," ","")
=ROMAN(1999)
=ROMAN(4000)
=TIME(12,30,0)
=TIME(25,0,0)
=HOUR(0.75)
=MINUTE(0.7604166)
=SECOND(0.50001)
=HOUR(45351.5)
=WEEKDAY(45351)
=WEEKDAY(45351,2)
=WEEKDAY(45351,3)
=WEEKDAY(45351,4)
=DAYS360(DATE(2024,1,31),DATE(2024,3,31))
=DAYS360(DATE(2024,1,31),DATE(2024,3,31),TRUE)
=DAYS360(DATE(2023,2,28),DATE(2023,3,31))
=DATEVALUE("2024-02-29")
=TIMEVALUE("13:45")
=ROWS(Data!A1:C5)
=COLUMNS(Data!A1:C5)
=ROWS({1,2;3,4})
=AREAS((Data!A1:A2,Data!B1:B2))
=SUM(OFFSET(Data!A1,1,0,3,1))
=OFFSET(Data!A1,2,1)
=OFFSET(Data!A1,-1,0)
=INDIRECT("Data!A3")
=SUM(INDIRECT("Data!A1:A4"))
=SUM(INDIRECT("Data!A:A"))
=INDIRECT("Data!R2C1",FALSE)
=INDIRECT("Nowhere!A1")
=ADDRESS(2,3)
=ADDRESS(2,3,4)
=ADDRESS(2,3,1,FALSE)
=ADDRESS(2,3,2,TRUE,"Data")
=INDEX(TRANSPOSE(Data!A1:A3),1,2)
=COUNTBLANK(Data!C1:C10)
=COUNTBLANK(Data!E1:E10)
=SUBTOTAL(9,Data!A1:A10)
=SUBTOTAL(1,Data!A1:A10)
=SUBTOTAL(104,Data!A1:A10)
=MEDIAN(Data!A1:A10)
=MEDIAN(1,2,3,4,5)
=STDEV(Data!A1:A10)
=STDEVP(Data!A1:A10)
=VAR(Data!D1:D8)
=VARP(Data!D1:D8)
=STDEV(1)
=STDEVA(Data!C1:C10)
=VARA(Data!C1:C10)
=STDEVPA(Data!C1:C10)
=VARPA(Data!C1:C10)
=AVERAGEA(Data!C1:C10)
=MAXA(Data!C1:C3)
=MINA(Data!C1:C3)
=DEVSQ(Data!A1:A10)
=AVEDEV(Data!A1:A10)
=GEOMEAN(Data!A1:A10)
=HARMEAN(Data!A1:A10)
=GEOMEAN(Data!D1:D3)
=SUMSQ(Data!A1:A3)
=KURT(Data!D1:D8)
=SKEW(Data!D1:D8)
=LARGE(Data!A1:A10,2)
=SMALL(Data!D1:D10,3)
=LARGE(Data!A1:A10,11)
=QUARTILE(Data!A1:A10,1)
=PERCENTILE(Data!A1:A10,0.3)
=MODE(1,2,2,3)
=MODE(1,2,3)
=TRIMMEAN(Data!A1:A10,0.2)
=RANK(3,Data!A1:A10)
=RANK(3,Data!A1:A10,1)
=RANK(99,Data!A1:A10)
=SUMXMY2(Data!A1:A5,Data!D1:D5)
=SUMX2MY2(Data!A1:A5,Data!D1:D5)
=SUMX2PY2(Data!A1:A5,Data!D1:D5)
=CORREL(Data!A1:A8,Data!D1:D8)
=PEARSON(Data!A1:A8,Data!D1:D8)
=COVAR(Data!A1:A8,Data!D1:D8)
=SLOPE(Data!D1:D8,Data!A1:A8)
=INTERCEPT(Data!D1:D8,Data!A1:A8)
=RSQ(Data!D1:D8,Data!A1:A8)
=STEYX(Data!D1:D8,Data!A1:A8)
=FORECAST(11,Data!D1:D8,Data!A1:A8)
=NORMSDIST(1)
=NORMDIST(1,0,1,TRUE)
=NORMDIST(1,0,1,FALSE)
=NORMSINV(0.975)
=NORMINV(0.3,10,2)
=LOGNORMDIST(2,0,1)
=LOGINV(0.5,0,1)
=STANDARDIZE(5,3,2)
=EXPONDIST(1,2,TRUE)
=EXPONDIST(1,2,FALSE)
=POISSON(3,2,FALSE)
=POISSON(3,2,TRUE)
=BINOMDIST(3,10,0.3,FALSE)
=BINOMDIST(3,10,0.3,TRUE)
=CRITBINOM(10,0.5,0.7)
=NEGBINOMDIST(3,2,0.4)
=HYPGEOMDIST(1,4,8,20)
=FISHER(0.5)
=FISHERINV(0.5)
=GAMMALN(5)
=WEIBULL(2,1.5,3,TRUE)
=WEIBULL(2,1.5,3,FALSE)
=CONFIDENCE(0.05,2,50)
=GAMMADIST(2,3,1,TRUE)
=GAMMADIST(2,3,1,FALSE)
=GAMMAINV(0.5,3,1)
=CHIDIST(3,4)
=CHIINV(0.5,4)
=TDIST(1.5,10,2)
=TDIST(1.5,10,1)
=TINV(0.05,10)
=FDIST(2,5,10)
=FINV(0.05,5,10)
=BETADIST(0.3,2,3)
=BETAINV(0.5,2,3)
=PV(0.05,10,-100)
=FV(0.05,10,-100)
=FV(0.05,10,-100,0,1)
=PMT(0.05,10,1000)
=PMT(0,10,1000)
=NPER(0.05,-100,1000)
=IPMT(0.05,2,10,1000)
=PPMT(0.05,2,10,1000)
=NPV(0.1,Data!A1:A3)
=IRR({-100,30,40,50})
=RATE(10,-100,700)
=MIRR({-100,30,40,50},0.1,0.12)
=SLN(1000,100,5)
=SYD(1000,100,5,2)
=DDB(1000,100,5,2)
=ISPMT(0.1,1,10,1000)
=MDETERM({1,2;3,4})
=INDEX(MINVERSE({1,2;3,4}),1,1)
=INDEX(MMULT({1,2;3,4},{5;6}),2,1)
=DSUM(Db!A1:C5,"Price",Db!F1:F2)
=DSUM(Db!A1:C5,3,Db!H1:I2)
=DCOUNT(Db!A1:C5,"Qty",Db!J1:J3)
=DCOUNTA(Db!A1:C5,"Item",Db!J1:J3)
=DAVERAGE(Db!A1:C5,"Price",Db!F1:F2)
=DMIN(Db!A1:C5,"Price",Db!J1:J3)
=DMAX(Db!A1:C5,"Price",Db!J1:J3)
=DPRODUCT(Db!A1:C5,"Qty",Db!J1:J3)
=DSTDEV(Db!A1:C5,"Price",Db!J1:J3)
=DSTDEVP(Db!A1:C5,"Price",Db!J1:J3)
=DVAR(Db!A1:C5,"Price",Db!J1:J3)
=DVARP(Db!A1:C5,"Price",Db!J1:J3)
=DGET(Db!A1:C5,"Price",Db!H1:I2)
=DGET(Db!A1:C5,"Price",Db!F1:F2)
=DSUM(Db!A1:C5,"Nothing",Db!F1:F2)
=LEFTB("機材abc",4)
=RIGHTB("abc機材",4)
=MIDB("a機材b",2,4)
=FINDB("材","機材a")
=SEARCHB("A","機材a")
=REPLACEB("機材ab",3,2,"x")
=ASC("ＡＢＣ１")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"Y")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"M")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"D")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"MD")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"YM")
=DATEDIF(DATE(2020,1,15),DATE(2024,3,10),"YD")
=DATEDIF(DATE(2024,1,1),DATE(2020,1,1),"D")
=INDEX(FREQUENCY(Data!A1:A10,{3,7}),2,1)
=INDEX(FREQUENCY(Data!A1:A10,{7,3}),3,1)
=PERCENTRANK(Data!A1:A10,4)
=PERCENTRANK(Data!A1:A10,4.5)
=PERCENTRANK(Data!A1:A10,11)
=ZTEST(Data!A1:A10,4)
=TTEST(Data!A1:A5,{2,3,5,4,7},2,1)
=TTEST(Data!A1:A5,{2,3,5,4,7},2,2)
=TTEST(Data!A1:A5,{2,3,5,4,9},1,3)
=FTEST(Data!A1:A5,{2,3,5,4,9})
=CHITEST({10,20;30,40},{12,18;28,42})
=PROB({1,2,3},{0.2,0.5,0.3},2)
=PROB({1,2,3},{0.2,0.5,0.3},1,2)
=DB(1000,100,5,1)
=DB(1000,100,5,2,7)
=INDEX(LINEST({1,3,5,7},{1,2,3,4}),1,1)
=INDEX(LINEST({1,3,5,7},{1,2,3,4}),1,2)
=INDEX(TREND({1,3,5,7},{1,2,3,4},{5}),1,1)
=INDEX(GROWTH({2,4,8},{1,2,3},{4}),1,1)
=INDEX(LOGEST({2,4,8},{1,2,3}),1,1)
=VDB(2400,300,10,0,1)
=VDB(2400,300,10,0,0.875)
=VDB(2400,300,10*12,6,18)
=VDB(2400,300,10*12,6,18,1.5)
=VDB(2400,300,10,5,10)
=VDB(2400,300,10,5,10,2,TRUE)
=VDB(2400,300,10,2.5,7.3)
=VDB(2400,300,10,2.5,7.3,2,TRUE)
=VDB(2400,300,10,0,10)
=VDB(2400,300,10,3,3)
=VDB(1000,100,5,1.5,4.5,3)
=VDB(1000,0,3,0,3,4)
=VDB(2400,300,10,4,3)
=VDB(2400,300,10,0,11)
=VDB(-1,0,10,0,1)
=VDB(100,200,10,0,1)
=VDB(2400,300,10,0,1,0)
=CELL("address",Data!B3)
=CELL("address",B3)
=CELL("Address",Data!B3:C4)
=CELL("address")
=CELL("col",Data!C5)
=CELL("row",Data!C5)
=CELL("contents",Data!B3)
=CELL("contents",Data!A4)
=CELL("contents",Data!C3)
=CELL("type",Data!B3)
=CELL("type",Data!A3)
=CELL("type",Data!C3)
=CELL("type",Data!C1)
=CELL("width",Data!A1)
=CELL("format",Data!A1)
=CELL("prefix",Data!B1)
=CELL("prefix",Data!A1)
=CELL("protect",Data!A1)
=CELL("parentheses",Data!A1)
=CELL("color",Data!A1)
=CELL("filename",Data!A1)
=CELL("bogus",Data!A1)
=INFO("numfile")
=INFO("recalc")
=INFO("system")
=INFO("osversion")
=INFO("release")
=INFO("directory")
=INFO("memavail")
=INFO("bogus")
=GETPIVOTDATA("Qty",Db!A1)
=GETPIVOTDATA("Qty",Db!A1,"Item","fan")
=MOD(1E+20,3)
=MOD(4503599627370497,2)
=ASC("ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶヷヸヹヺ・ーヽヾ")
=ASC("！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～")
=ASC("ぁあがぱゔ")
=ASC("　￥＼￠￡￢￣￤″′‘’“”〜～―‐−・「」。、゛゜¥¢£¬¯¦₩￦")
=DBCS("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ")
=DBCS(" !""#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~")
=DBCS("ｶﾞｻﾞﾀﾞﾊﾞﾊﾟｳﾞﾜﾞｦﾞｱﾞ")
=DBCS("　￥＼￠￡￢￣￤″′‘’“”〜～―‐−・「」。、゛゜¥¢£¬¯¦₩￦")
=DBCS("ぁあがぱゔ")
""".strip().splitlines()

# Array formulas: the text and how many columns of the row they fill.
ARRAY_FORMULAS = [
    ("=SUM(Data!A1:A10*Data!D1:D10)", 1),
    ("=SUM(IF(Data!A1:A10>5,Data!A1:A10))", 1),
    ("=SUM(LEN(Data!B1:B10))", 1),
    ("=MAX(IF(Data!B1:B10=\"two\",Data!A1:A10))", 1),
    ("=Data!A1:C1*2", 3),
    ("=LEN(Data!B1:C1)", 2),
]

# The sheet "Db": records under a header row, and criteria ranges F1:F2,
# H1:I2 and J1:J3 for the database functions.
DB = [
    ["Item", "Qty", "Price", None, None, "Item", None, "Item", "Qty", "Qty"],
    ["fan", 2, 100, None, None, "fan", None, "fan", ">1", ">2"],
    ["duct", 5, 20, None, None, None, None, None, None, "<2"],
    ["fan", 1, 150],
    ["hood", 3, 80],
]

# Values on the sheet "機材選定表" (B1..B3) and the cell X1 of the calculation sheet.
EQUIPMENT = [10, 20.5, 30]


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, bool):
        return ('<table:table-cell office:value-type="boolean" office:boolean-value="%s"/>'
                % ("true" if value else "false"))
    if isinstance(value, (int, float)):
        return '<table:table-cell office:value-type="float" office:value="%r"/>' % value
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(value)


def formula_cell(text):
    return "<table:table-cell table:formula=%s/>" % quoteattr("msoxl:" + text)


def array_cells(text, cols):
    return (['<table:table-cell table:formula=%s table:number-matrix-columns-spanned="%d" '
             'table:number-matrix-rows-spanned="1"/>' % (quoteattr("msoxl:" + text), cols)]
            + ["<table:table-cell/>"] * (cols - 1))


def table(name, rows, names=""):
    return ('<table:table table:name=%s>' % quoteattr(name)
            + "".join("<table:table-row>%s</table:table-row>" % "".join(r) for r in rows)
            + names + "</table:table>")


def fods():
    calc_rows = []
    for i, f in enumerate(FORMULAS):
        row = [formula_cell(f)]
        # Column B: the same formula down the rows, which the file shares.
        if i < 30:
            row.append(formula_cell("=Data!A%d*2+B%d" % (i % 10 + 1, i) if i else "=1"))
        if i == 0:
            row += [cell(None)] * 21 + [cell(41)]  # X1
        calc_rows.append(row)
    for text, cols in ARRAY_FORMULAS:
        calc_rows.append(array_cells(text, cols))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
            'xmlns:msoxl="http://schemas.microsoft.com/office/excel/formula" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
            "<office:body><office:spreadsheet>\n"
            + table("Calc", calc_rows, CALC_NAMES) + "\n"
            + table("Data", [[cell(v) for v in r] for r in DATA]) + "\n"
            + table("機材選定表", [[cell(None), cell(v)] for v in EQUIPMENT]) + "\n"
            + table("Db", [[cell(v) for v in r] for r in DB]) + "\n"
            + NAMES
            + "</office:spreadsheet></office:body></office:document>\n")


# Names of the sheet "Calc" alone: "Rate" there stands before the workbook's.
CALC_NAMES = ('<table:named-expressions>'
              '<table:named-range table:name="Rate" table:base-cell-address="$Data.$A$1" '
              'table:cell-range-address="$Data.$A$2"/>'
              '<table:named-range table:name="Local" table:base-cell-address="$Data.$A$1" '
              'table:cell-range-address="$Data.$A$3:.$A$5"/>'
              '</table:named-expressions>')

# Workbook names the formulas use.
NAMES = ('<table:named-expressions>'
         '<table:named-range table:name="Rate" table:base-cell-address="$Data.$A$1" '
         'table:cell-range-address="$Data.$D$1"/>'
         '<table:named-range table:name="Prices" table:base-cell-address="$Data.$A$1" '
         'table:cell-range-address="$Data.$A$1:.$A$10"/>'
         '<table:named-range table:name="Table" table:base-cell-address="$Data.$A$1" '
         'table:cell-range-address="$Data.$A$1:.$B$10"/>'
         '</table:named-expressions>\n')

PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    source = os.path.join(root, "tools", "formula_corpus.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(fods())
    out_dir = os.path.join(root, "tests", "data", "formula")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as home:
        user = os.path.join(home, ".config", "libreoffice", "4", "user")
        os.makedirs(user)
        with open(os.path.join(user, "registrymodifications.xcu"), "w") as f:
            f.write(PROFILE)
        subprocess.run(["soffice", "--headless", "--calc", "--convert-to", "xls", "--outdir", home, source],
                       check=True, env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(home, "formula_corpus.xls"), os.path.join(out_dir, "lo_formulas.xls"))
    print("%d formulas, %d array formulas" % (len(FORMULAS), len(ARRAY_FORMULAS)))


if __name__ == "__main__":
    sys.exit(main())

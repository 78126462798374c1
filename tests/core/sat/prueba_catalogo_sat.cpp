/*
 * Pins down the SAT catalogue lookups, the checks on a receiver's tax data and the badge text of
 * an item, by feeding fixed inputs and comparing exact results. Qt Test calls each slot ending in
 * _data to fill a table, then runs the slot of the same name once per row, where QFETCH reads the
 * columns back by name. Labels and error messages are compared in full, so a changed accent, dash
 * or error order fails a case here. The class has no fields and no init, so the slots can run in
 * any order.
 */
#include "apoyo/prueba.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/sat/validar_datos_fiscales_receptor.h"

#include <QTest>

using namespace nuvra;

class PruebaCatalogoSat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void etiquetas() {
        // The code is trimmed and upper-cased before the lookup, so " g03 " finds G03.
        QCOMPARE(CatalogoCfdiSat::etiquetaUso(QStringLiteral(" g03 ")),
                 QStringLiteral("G03 — Gastos en general"));
        // A code outside the catalogue comes back normalised and alone, with no dash or
        // description: "p01" gives "P01".
        QCOMPARE(CatalogoCfdiSat::etiquetaUso(QStringLiteral("p01")), QStringLiteral("P01"));
        QCOMPARE(CatalogoCfdiSat::etiquetaRegimen(QStringLiteral(" 612 ")),
                 QStringLiteral(
                     "612 — Régimen de las Personas Físicas con Actividades Empresariales y Profesionales"));
        QCOMPARE(CatalogoCfdiSat::etiquetaRegimen(QStringLiteral("999")), QStringLiteral("999"));
        // Blank input has its own text. It must stay apart from the unknown code above, which is
        // echoed back as it is.
        QCOMPARE(CatalogoCfdiSat::etiquetaRegimen(QStringLiteral("  ")), QStringLiteral("Sin definir"));
        // An item with an empty description still prints the separator and its trailing space, so
        // the bare "P01" above cannot be had by labelling an item that lacks a description.
        QCOMPARE((ClaveSatItem{QStringLiteral("H87"), {}}).etiqueta(), QStringLiteral("H87 — "));
    }

    void listasConValorGuardado() {
        // A saved value that is already in the list adds nothing, even in lower case; otherwise a
        // selector would show G03 twice.
        QCOMPARE(CatalogoCfdiSat::usosConValor(QStringLiteral("g03")), CatalogoCfdiSat::usos());
        QCOMPARE(CatalogoCfdiSat::usos().size(), 24);
        // P01 is not among the 24 uses, so it is added as a 25th entry at the front, with a
        // description that marks it as a saved value. That keeps an old record's value selectable.
        const auto conP01 = CatalogoCfdiSat::usosConValor(QStringLiteral(" p01 "));
        QCOMPARE(conP01.size(), 25);
        QCOMPARE(conP01.first().etiqueta(), QStringLiteral("P01 — Valor guardado (no catálogo)"));
        // An empty saved value must not produce an extra blank entry.
        QCOMPARE(CatalogoCfdiSat::regimenesConValor({}).size(), 19);
        QCOMPARE(CatalogoCfdiSat::regimenesConValor(QStringLiteral("700")).first().clave,
                 QStringLiteral("700"));
    }

    // The answer depends on the pair, not on the use alone: D01 is refused with 601 and accepted
    // with 612.
    void usoContraRegimen_data() {
        QTest::addColumn<QString>("uso");
        QTest::addColumn<QString>("regimen");
        QTest::addColumn<bool>("compatible");
        QTest::newRow("S01 con 616") << "S01"
                                     << "616" << true;
        QTest::newRow("G03 con 616") << "G03"
                                     << "616" << false;
        QTest::newRow("D01 con 601") << "D01"
                                     << "601" << false;
        // Spaces and lower case must not let a use slip past the check: " d10 " is refused with
        // 624.
        QTest::newRow("d10 con 624") << " d10 "
                                     << "624" << false;
        QTest::newRow("D01 con 612") << "D01"
                                     << "612" << true;
        QTest::newRow("CN01 con 603") << "CN01"
                                      << "603" << false;
        // With a blank regime there is nothing to contradict the use, so G03 passes here although
        // 616 refuses it.
        QTest::newRow("G03 sin régimen") << "G03"
                                         << "  " << true;
    }
    void usoContraRegimen() {
        QFETCH(QString, uso);
        QFETCH(QString, regimen);
        QFETCH(bool, compatible);
        QCOMPARE(CatalogoCfdiSat::usoCompatibleConRegimen(uso, regimen), compatible);
    }

    void publicoEnGeneral() {
        // An id of 0 or no id at all is enough by itself, whatever the name says. The cases below
        // use id 12 so that the names and the RFC decide.
        QVERIFY(CatalogoCfdiSat::esIdentidadPublicoGeneral(0, QStringLiteral("Juan")));
        QVERIFY(CatalogoCfdiSat::esIdentidadPublicoGeneral(std::nullopt, QStringLiteral("Juan")));
        // Names are matched without regard to accents, case or repeated spaces: "Público  en
        // general" has both an accent and a double space.
        QVERIFY(CatalogoCfdiSat::esIdentidadPublicoGeneral(12, {}, QStringLiteral("Público  en general")));
        // A real name outweighs the generic RFC: with "Juan" as third argument, XAXX010101000 does
        // not make the customer general public.
        QVERIFY(!CatalogoCfdiSat::esIdentidadPublicoGeneral(12, {}, QStringLiteral("Juan"), {},
                                                            QStringLiteral("XAXX010101000")));
        // With the second and third arguments blank, the generic RFC does decide, in lower case
        // too, and "Otro" in fourth place does not prevent it.
        QVERIFY(CatalogoCfdiSat::esIdentidadPublicoGeneral(12, QStringLiteral(" "), QStringLiteral(" "),
                                                           QStringLiteral("Otro"),
                                                           QStringLiteral("xaxx010101000")));
        QVERIFY(CatalogoCfdiSat::esIdentidadPublicoGeneral(12, {}, {}, QStringLiteral("publico general")));
        QVERIFY(!CatalogoCfdiSat::esIdentidadPublicoGeneral(12, {}, {}, {}, {}));
    }

    // RFC, régimen, uso y demás datos -> los errores, en el orden de las reglas.
    void validacionDelReceptor_data() {
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("regimen");
        QTest::addColumn<QString>("uso");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("cp");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("enviaFactura");
        QTest::addColumn<QStringList>("errores");
        // Empty fields are not errors in themselves; a missing email becomes one when sending is
        // switched on, as a later row shows.
        QTest::newRow("todo vacío pasa") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "" << false << QStringList{};
        // Lower-case RFC and use and a mixed-case email are accepted. This RFC has 13 characters,
        // while the legal entity further down has 12.
        QTest::newRow("persona física válida") << "goma800101ab1"
                                               << "612"
                                               << "g03"
                                               << "Ana Gómez"
                                               << "06000"
                                               << "Ana@Correo.MX" << true << QStringList{};
        QTest::newRow("RFC de 14 caracteres")
            << "GOMA800101AB12"
            << ""
            << ""
            << ""
            << ""
            << "" << false << QStringList{QStringLiteral("RFC inválido (12 o 13 caracteres SAT)")};
        // A badly formed regime reports its format and stops there: "61" does not also give the
        // catalogue error.
        QTest::newRow("régimen de dos cifras")
            << ""
            << "61"
            << ""
            << ""
            << ""
            << "" << false << QStringList{QStringLiteral("Régimen fiscal debe ser 3 dígitos")};
        // Two codes of valid form but outside the catalogue give one error each, regime first, and
        // no third error about their compatibility. The message shows the use as P01, already
        // normalised.
        QTest::newRow("régimen fuera de catálogo y uso fuera de catálogo")
            << ""
            << "999"
            << "p01"
            << ""
            << ""
            << "" << false
            << QStringList{QStringLiteral("Régimen fiscal 999 no está en catálogo SAT"),
                           QStringLiteral("Uso CFDI P01 no está en catálogo SAT")};
        QTest::newRow("código postal corto")
            << ""
            << ""
            << ""
            << ""
            << "6000"
            << "" << false << QStringList{QStringLiteral("Código postal fiscal debe ser 5 dígitos")};
        QTest::newRow("deducción personal en persona moral")
            << "ABC010101AB1"
            << "601"
            << "D01"
            << ""
            << ""
            << "" << false << QStringList{QStringLiteral("Uso CFDI D01 no es compatible con régimen 601")};
        QTest::newRow("sin obligaciones con gastos en general")
            << ""
            << "616"
            << "G03"
            << ""
            << ""
            << "" << false << QStringList{QStringLiteral("Uso CFDI G03 no es compatible con régimen 616")};
        // Two spaces count as no email, which has a different message from an email that is
        // present but malformed.
        QTest::newRow("envío por correo sin email")
            << ""
            << ""
            << ""
            << ""
            << ""
            << "  " << true
            << QStringList{QStringLiteral(
                   "Email obligatorio porque hay envío de factura, cotización o venta activo")};
        // The domain needs a dot: "ana@correo" is refused. The wording depends on the sending
        // flag, as the next row shows.
        QTest::newRow("envío por correo con email malo")
            << ""
            << ""
            << ""
            << ""
            << ""
            << "ana@correo" << true << QStringList{QStringLiteral("Email inválido para envío por correo")};
        QTest::newRow("email malo sin envío")
            << ""
            << ""
            << ""
            << ""
            << ""
            << "ana" << false << QStringList{QStringLiteral("Email inválido")};
        // The name passes in mixed case, so the errors are just regime and use. G03 with 612 is a
        // valid pair for a person and is refused here because of the generic RFC.
        QTest::newRow("público en general con régimen y uso de persona")
            << "XAXX010101000"
            << "612"
            << "G03"
            << "Publico en general"
            << ""
            << "" << false
            << QStringList{QStringLiteral("Público en general requiere régimen 616"),
                           QStringLiteral("Público en general requiere uso CFDI S01")};
        // Case is forgiven in the name but the accent is not, unlike esIdentidadPublicoGeneral,
        // which accepts "Público".
        QTest::newRow("público en general con otro nombre")
            << "XAXX010101000"
            << "616"
            << "S01"
            << "Público en general"
            << ""
            << "" << false
            << QStringList{
                   QStringLiteral("Con RFC público en general el nombre debe ser \"PUBLICO EN GENERAL\"")};
        QTest::newRow("público en general correcto") << "xaxx010101000"
                                                     << "616"
                                                     << "s01"
                                                     << "PUBLICO EN GENERAL"
                                                     << ""
                                                     << "" << false << QStringList{};
    }
    void validacionDelReceptor() {
        QFETCH(QString, rfc);
        QFETCH(QString, regimen);
        QFETCH(QString, uso);
        QFETCH(QString, nombre);
        QFETCH(QString, cp);
        QFETCH(QString, email);
        QFETCH(bool, enviaFactura);
        QFETCH(QStringList, errores);
        DatosFiscalesReceptor d;
        d.rfc = rfc;
        d.regimenFiscal = regimen;
        d.usoCfdi = uso;
        d.nombreFacturacion = nombre;
        d.codigoPostalFiscal = cp;
        d.email = email;
        d.enviarFacturaEmail = enviaFactura;
        // The whole list is compared, so an extra error or a different order fails as well as a
        // missing one.
        QCOMPARE(validarDatosFiscalesReceptor(d).errores, errores);
    }

    void datosSatDelArticulo() {
        QCOMPARE(textoBadgeDatosSat(QStringLiteral("12345678"), QStringLiteral("h87"),
                                    QStringLiteral("Producto"), QStringLiteral("Pieza")),
                 std::optional<QString>(QStringLiteral("12345678 - Producto · H87 - Pieza")));
        // A missing or blank description drops out together with its " - ", leaving the two codes.
        QCOMPARE(textoBadgeDatosSat(QStringLiteral(" 12345678 "), QStringLiteral("H87"), std::nullopt,
                                    QStringLiteral(" ")),
                 std::optional<QString>(QStringLiteral("12345678 · H87")));
        // The badge needs both codes: seven digits, or an empty unit, give no badge at all rather
        // than half of one.
        QCOMPARE(textoBadgeDatosSat(QStringLiteral("1234567"), QStringLiteral("H87"), {}, {}), std::nullopt);
        QCOMPARE(textoBadgeDatosSat(QStringLiteral("12345678"), QStringLiteral(""), {}, {}), std::nullopt);
        QCOMPARE(claveSatParaCopiar(QStringLiteral(" 12345678 ")),
                 std::optional<QString>(QStringLiteral("12345678")));
        // Eight characters are not enough; all must be digits, and the final "a" rules this one
        // out.
        QCOMPARE(claveSatParaCopiar(QStringLiteral("1234567a")), std::nullopt);
        QCOMPARE(etiquetaObjetoImpSat(QStringLiteral(" 02 ")), QStringLiteral("02 — Sí objeto de impuesto"));
        QCOMPARE(etiquetaObjetoImpSat(QStringLiteral(" 09 ")), QStringLiteral("09"));
        // Without a key the description is not shown alone; the result is empty.
        QCOMPARE(etiquetaClaveSatConDescripcion(QStringLiteral(" "), QStringLiteral("x")), QString());
        QVERIFY(!claveUnidadSatCompleta(QStringLiteral("H-87")));
    }
};

// Q_OBJECT inside a .cpp needs the generated .moc included after the class, as the next line does.
NUVRA_PRUEBA(PruebaCatalogoSat)
#include "prueba_catalogo_sat.moc"

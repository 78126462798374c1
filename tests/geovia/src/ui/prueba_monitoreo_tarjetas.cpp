/*
 * Checks the equipment cards of the monitoring screen, from the texts they show to the actions
 * they trigger. The cases build card data with one helper, pass it to the chip builder, the focus
 * section or the whole list, and then read the widgets back. Clicks are judged through a recorder
 * that turns each callback into a line of text, so one comparison covers which action ran, with
 * what arguments and in what order. Cases that click in several stages clear that record between
 * them. The list case is a single sequence in which each step starts from the focus left by the
 * one before.
 */
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"

#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::monitoreo;
using namespace nuvra::pruebas;

namespace {

// Anota cada toque de una tarjeta.
class AccionesAnotadas : public AccionesTarjetaEquipo {
public:
    // Lines pile up in call order and nothing here empties them, so a test must clear the list
    // before checking a later stage.
    QStringList hechas;
    void tocar(std::optional<qint64> id) override {
        // A card without id is written as "-", which keeps it distinct from id 0.
        hechas << (id ? QStringLiteral("tocar %1").arg(*id) : QStringLiteral("tocar -"));
    }
    void intervalo(qint64 id, int minutos) override { hechas << QStringLiteral("intervalo %1 %2").arg(id).arg(minutos); }
    void elegirFecha() override { hechas << QStringLiteral("fecha"); }
    void verRuta(qint64 id) override { hechas << QStringLiteral("ver %1").arg(id); }
    void generarBitacora(qint64 id) override { hechas << QStringLiteral("generar %1").arg(id); }
    void quitarRuta() override { hechas << QStringLiteral("quitar"); }
    void avisoEnLinea(qint64 id, bool activo) override {
        hechas << QStringLiteral("aviso %1 %2").arg(id).arg(activo ? u"on" : u"off");
    }
};

// The baseline is a card with fresh signal, a 5 minute interval and all four permissions on. Each
// test changes only the fields it is about, so a new default here reaches every case.
EquipoEmpleadoCard tarjeta(qint64 id, bool enFoco = false) {
    EquipoEmpleadoCard t;
    t.id = id;
    t.nombre = QStringLiteral("Empleado %1").arg(id);
    t.estado = QStringLiteral("En línea");
    t.senalFresca = true;
    t.enFoco = enFoco;
    t.intervaloMinutos = 5;
    t.fechaBitacora = QStringLiteral("2026-12-15");
    t.colorRastro = QColor(0x39, 0x49, 0xAB);
    t.conIntervalo = t.conRuta = t.conBitacora = t.conAviso = true;
    return t;
}

QStringList textos(const QList<MetaChip>& chips) {
    QStringList r;
    for (const auto& c : chips) r << c.texto;
    return r;
}

} // namespace

class PruebaTarjetasMonitoreo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first and then cifras() once per row. The formatters are called while
    // the table is being built, so the test body only compares strings.
    void cifras_data() {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        // 42.5 becomes 43 and 42.4 becomes 42: halves go up. Rounding halves to the even number
        // would give 42 for both.
        QTest::newRow("velocidad a la mitad sube") << textoVelocidad(42.5) << QStringLiteral("43 km/h");
        QTest::newRow("velocidad baja") << textoVelocidad(42.4) << QStringLiteral("42 km/h");
        QTest::newRow("velocidad cero") << textoVelocidad(0) << QStringLiteral("0 km/h");
        QTest::newRow("puntos") << textoPuntos(120) << QStringLiteral("120 pts");
        QTest::newRow("km con un decimal") << textoKm(12.04) << QStringLiteral("12.0 km");
        QTest::newRow("litros con dos") << textoLitros(1.5) << QStringLiteral("1.50 L");
        QTest::newRow("consumo") << textoConsumo(10) << QStringLiteral("10.0 L/100");
    }
    void cifras() {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }

    // Los chips en su orden: señal, etiqueta, foco, tiempo real y velocidad.
    void chipsDeLaTarjeta() {
        auto t = tarjeta(7, true);
        t.etiqueta = QStringLiteral("Unidad");
        // An interval of 0 minutes is what yields the "Tiempo real" chip.
        t.intervaloMinutos = 0;
        t.velocidad = 42.5;
        QCOMPARE(textos(MetaChip::deTarjeta(t)), (QStringList{QStringLiteral("En señal"), QStringLiteral("Unidad"),
                                                                QStringLiteral("En foco"), QStringLiteral("Tiempo real"),
                                                                QStringLiteral("43 km/h")}));
        // Stale signal outweighs the state text: estado still says "En línea", yet the only chip
        // is "Offline", drawn without fill.
        auto sin = tarjeta(8);
        sin.senalFresca = false;
        QCOMPARE(textos(MetaChip::deTarjeta(sin)), QStringList{QStringLiteral("Offline")});
        QVERIFY(!MetaChip::deTarjeta(sin).first().lleno);
    }

    // El bloque del intervalo: el botón de los minutos elegidos, inertes mientras se guarda.
    void botonesDeIntervalo() {
        AccionesAnotadas a;
        SeccionFocoEquipo s(&a);
        s.resize(600, 300);
        auto t = tarjeta(7, true);
        t.intervaloMinutos = 8;
        s.poner(t);
        const auto botones = s.botonesIntervalo();
        QCOMPARE(botones.size(), 6);
        // Checks both directions: the 8 minute button is marked and the other five are not.
        for (auto* b : botones) QCOMPARE(b->seleccionado(), b->minutos() == 8);
        // The first button carries 0 minutes, hence "intervalo 7 0". The click reports the request
        // through the actions object.
        QTest::mouseClick(botones.at(0), Qt::LeftButton);
        QCOMPARE(a.hechas, QStringList{QStringLiteral("intervalo 7 0")});

        t.guardandoIntervalo = true;
        // The same button pointers are used after each poner(), so the section has to update its
        // buttons in place and not recreate them.
        s.poner(t);
        a.hechas.clear();
        for (auto* b : botones) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(a.hechas.isEmpty());
        // Inertes pero con el mismo aspecto: la elección sigue marcada.
        QVERIFY(botones.at(3)->seleccionado());

        // Sin id no hay acción de intervalo.
        auto sinId = tarjeta(9, true);
        sinId.id.reset();
        sinId.conIntervalo = false;
        s.poner(sinId);
        for (auto* b : botones) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(a.hechas.isEmpty());
    }

    // "Ver" funciona sin el permiso de bitácora; "Generar" no. Cargando, los dos se apagan.
    void botonesDeBitacora() {
        AccionesAnotadas a;
        SeccionFocoEquipo s(&a);
        s.resize(600, 300);
        auto t = tarjeta(7, true);
        t.conBitacora = false;
        s.poner(t);
        auto* ver = s.findChild<QPushButton*>(QStringLiteral("verRecorrido"));
        auto* generar = s.findChild<QPushButton*>(QStringLiteral("generarBitacora"));
        auto* fecha = s.findChild<QPushButton*>(QStringLiteral("fechaBitacora"));
        QVERIFY(ver && generar && fecha);
        QVERIFY(ver->isEnabled());
        QVERIFY(!generar->isEnabled());
        // click() does nothing on a disabled button, so the record also confirms that both buttons
        // were active.
        ver->click();
        fecha->click();
        QCOMPARE(a.hechas, (QStringList{QStringLiteral("ver 7"), QStringLiteral("fecha")}));

        t.conBitacora = true;
        t.cargandoRecorrido = true;
        s.poner(t);
        QVERIFY(!ver->isEnabled());
        QVERIFY(!generar->isEnabled());
        QVERIFY(!fecha->isEnabled());
        QVERIFY(ver->text().isEmpty());

        // "Quitar ruta" solo con ruta; las cifras con "Guardada" cuando la bitácora lo está.
        auto* quitar = s.findChild<QPushButton*>(QStringLiteral("quitarRuta"));
        // The section is never shown in this test, so isVisible() would be false for every child.
        // isHidden() reads the button's own flag instead.
        QVERIFY(quitar->isHidden());
        t.cargandoRecorrido = false;
        t.tieneRuta = true;
        t.bitacoraGuardada = true;
        t.puntos = 12;
        t.km = 3.44;
        // 0.345 has no exact binary form and is stored slightly below that value, so two decimals
        // give 0.34 and not 0.35.
        t.litros = 0.345;
        t.consumo = 10;
        s.poner(t);
        QVERIFY(!quitar->isHidden());
        QStringList cifras;
        // The whole list is compared, so a leftover chip from an earlier poner() or a change in
        // their order fails too.
        for (auto* c : s.findChildren<StatChip*>()) cifras << c->text();
        QCOMPARE(cifras, (QStringList{QStringLiteral("12 pts"), QStringLiteral("3.4 km"), QStringLiteral("0.34 L"),
                                      QStringLiteral("10.0 L/100"), QStringLiteral("Guardada")}));
    }

    // Desde una tarjeta de 520 px los bloques van lado a lado (5 : 6, 12 px entre ellos).
    void bloquesSegunAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("ladoALado");
        // 519 and 520 pin the exact switch point; 420 and 900 check widths well away from it.
        QTest::newRow("519") << 519 << false;
        QTest::newRow("520") << 520 << true;
        QTest::newRow("420") << 420 << false;
        QTest::newRow("900") << 900 << true;
    }
    void bloquesSegunAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, ladoALado);
        AccionesAnotadas a;
        SeccionFocoEquipo s(&a);
        s.poner(tarjeta(7, true));
        // The section is 24 px narrower than its card, but altoPara() and acomodarPara() both take
        // the card width. At 520 the section measures 496 px.
        s.resize(ancho - 24, s.altoPara(ancho));
        s.acomodarPara(ancho);
        s.show();
        QCOMPARE(s.ladoALado(), ladoALado);
        auto* intervalo = s.findChild<QWidget*>(QStringLiteral("bloqueIntervalo"));
        auto* bitacora = s.findChild<QWidget*>(QStringLiteral("bloqueBitacora"));
        if (ladoALado) {
            QCOMPARE(intervalo->y(), bitacora->y());
            // QRect::right() is x + width - 1, so the extra 1 is subtracted to get the true gap.
            QCOMPARE(bitacora->x() - intervalo->geometry().right() - 1, 12);
            const double proporcion = double(intervalo->width()) / bitacora->width();
            // At 520 px, 496 - 12 leaves 484, which splits into 220 and 264, exactly 5 : 6. Other
            // widths do not divide evenly, so the tolerance absorbs whole-pixel rounding.
            QVERIFY2(std::abs(proporcion - 5.0 / 6.0) < 0.03, qPrintable(QString::number(proporcion)));
        } else {
            QVERIFY(bitacora->y() > intervalo->geometry().bottom());
            QCOMPARE(intervalo->x(), bitacora->x());
        }
    }

    // La lista: tocar una tarjeta la enfoca (o desenfoca), la campana cambia el aviso, y la
    // sección abre solo en la enfocada, en 220 ms.
    void listaDeTarjetas() {
        AccionesAnotadas a;
        ListaEquipo lista(&a);
        lista.resize(480, 600);
        auto sinId = tarjeta(0);
        sinId.id.reset();
        sinId.conIntervalo = sinId.conRuta = sinId.conBitacora = sinId.conAviso = false;
        lista.actualizar({tarjeta(7), tarjeta(8), sinId});
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));

        const QRect r7 = lista.rectDeFila(0);
        // Row rectangles are in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself.
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, r7.center());
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.rectDeFila(2).center());
        QCOMPARE(a.hechas, (QStringList{QStringLiteral("tocar 7"), QStringLiteral("tocar -")}));

        a.hechas.clear();
        // The bell is located with the delegate's own measurements, over the row minus its bottom
        // 10 px. The exact comparison below also proves that a click on the bell does not count as
        // a touch on the card.
        const auto g = DelegadoTarjetaEquipo::medir(r7.adjusted(0, 0, 0, -10), tarjeta(7), 0);
        QVERIFY(!g.campana.isNull());
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, g.campana.center());
        QCOMPARE(a.hechas, QStringList{QStringLiteral("aviso 7 on")});

        // Kept as the reference for the end of the test, where closed rows must return to exactly
        // this height.
        const int altoCerrada = lista.rectDeFila(0).height();
        lista.actualizar({tarjeta(7, true), tarjeta(8), sinId});
        QVERIFY(lista.seccionDe(7));
        QVERIFY(!lista.seccionDe(8));
        // The opening is animated, so the test polls until the fraction reaches 1, for up to 1000
        // ms. Measuring the row earlier could catch it half open.
        QVERIFY(hastaQue([&] { return lista.fraccionSeccion(7) >= 1.0; }, 1000));
        QVERIFY(lista.rectDeFila(0).height() > altoCerrada + 60);

        // La enfocada, con su sección abierta, sigue atendiendo su toque y su campana.
        a.hechas.clear();
        // Aims near the top left corner because the row is now taller, and its centre may no
        // longer fall on the card's own area.
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.rectDeFila(0).topLeft() + QPoint(60, 20));
        QCOMPARE(a.hechas, QStringList{QStringLiteral("tocar 7")});

        // Un segundo más del reloj de estados no rehace la sección abierta.
        QPointer<SeccionFocoEquipo> abierta = lista.seccionDe(7);
        auto t7 = tarjeta(7, true);
        t7.estado = QStringLiteral("Hace 3s");
        lista.actualizar({t7, tarjeta(8), sinId});
        QCOMPARE(lista.seccionDe(7), abierta.data());

        // El foco pasa a 8: la de 7 cierra y se va, la de 8 abre.
        lista.actualizar({tarjeta(7), tarjeta(8, true), sinId});
        // Both animations must finish: seccionDe(7) turns null once that section is gone, while
        // the one for 8 has to be fully open.
        QVERIFY(hastaQue([&] { return !lista.seccionDe(7) && lista.fraccionSeccion(8) >= 1.0; }, 1000));
        QCOMPARE(lista.rectDeFila(0).height(), altoCerrada);
        QVERIFY(lista.seccionDe(8));

        // Sin foco, todas cerradas.
        lista.actualizar({tarjeta(7), tarjeta(8), sinId});
        QVERIFY(hastaQue([&] { return !lista.seccionDe(8); }, 1000));
        // Row 1 is compared with the height measured on row 0, so closed cards 7 and 8 must be
        // equally tall.
        QCOMPARE(lista.rectDeFila(1).height(), altoCerrada);
    }
};

NUVRA_PRUEBA(PruebaTarjetasMonitoreo)
#include "prueba_monitoreo_tarjetas.moc"

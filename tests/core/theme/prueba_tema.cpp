/*
 * Runs Qt tests on the theme: the colour tables, the pixels of widgets drawn with it, the contrast
 * of its texts, the fonts and icons it paints with, and how it follows the desktop's light or dark
 * setting. Most window tests follow one path: build an applier over a fake system provider, apply
 * a mode, create widgets, grab the window as an image and compare single points. Applying a mode
 * changes state shared by the whole process (application palette, fonts and AppTheme::actual()),
 * so the environment is reset before each run. The mode has to be applied before the sample window
 * is built, because its icons take their colour at construction. The tests of the real provider
 * feed it events and count how often it reads the platform.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/theme/aplicador_tema.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/fuentes.h"
#include "core/theme/icono_material.h"
#include "core/ui/insignia_icono.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"
#include "modulos/deudas/historial/lista_historial.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <thread>

using namespace nuvra;

namespace {

// A system provider whose answer the test sets by hand, so that the outcome does not depend on the
// desktop where the tests run.
class ProveedorFalso : public ProveedorTemaSistema {
public:
    explicit ProveedorFalso(bool oscuro)
        : oscuro_(oscuro) {}
    bool oscuro() const override { return oscuro_; }
    void cambiarA(bool oscuro) {
        // The value is stored before the signal goes out: a directly connected receiver asks
        // oscuro() while the emit is still running and would otherwise read the old brightness.
        // The signal is also sent when the value does not change.
        oscuro_ = oscuro;
        Q_EMIT cambio();
    }

private:
    bool oscuro_;
};

// The applier together with a handle to the fake provider inside it. The raw pointer owns nothing
// and must not be used once aplicador is destroyed.
struct ConFalso {
    ProveedorFalso* sistema;
    std::unique_ptr<AplicadorTema> aplicador;
};

ConFalso aplicadorConSistema(bool oscuro) {
    auto falso = std::make_unique<ProveedorFalso>(oscuro);
    // The raw pointer has to be taken before the move below, since falso is null afterwards.
    auto* crudo = falso.get();
    return {crudo, std::make_unique<AplicadorTema>(std::move(falso))};
}

// Cuenta los eventos de un tipo que recibe la aplicación misma.
struct ContadorEventos : QObject {
    explicit ContadorEventos(QEvent::Type tipo)
        : tipo_(tipo) {
        // An event filter on the application object sees the events of the other objects in its
        // thread too. QObject's destructor removes the filter, so a counter on the stack stops
        // counting at the end of its scope.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Qt passes palette and theme changes on to the widgets as well. Comparing the receiver
        // with qApp leaves those copies out, so one change counts once.
        if (objeto == qApp && evento->type() == tipo_) ++vistos;
        // Returning false lets the event go on to its receiver, so counting does not alter what is
        // being measured.
        return false;
    }
    int vistos = 0;

private:
    QEvent::Type tipo_;
};

// Keeps the alpha byte, which the QColor constructor taking a QRgb would drop: 0x1A082545 gives
// alpha 26, not an opaque colour.
QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}

// Color de un punto de un widget tal como se ve en su ventana.
QColor colorEn(QWidget* ventana, QWidget* w, QPoint punto) {
    // Renders the window with its children into an image, without reading the screen. The mapped
    // point is used directly as an image index, which holds with one image pixel per logical
    // pixel. Each call renders again, so tests that sample many points grab once by themselves.
    const QImage img = ventana->grab().toImage();
    return img.pixelColor(w->mapTo(ventana, punto));
}

// Compares channel by channel and leaves alpha out. With the default tolerance 242 matches 245 but
// not 246.
bool parecido(const QColor& a, const QColor& b, int tolerancia = 3) {
    return qAbs(a.red() - b.red()) <= tolerancia && qAbs(a.green() - b.green()) <= tolerancia &&
           qAbs(a.blue() - b.blue()) <= tolerancia;
}

// A macro and not a function, because QVERIFY2 returns from the function where it stands: inside a
// helper, a failure would leave the helper and the test would go on. Both arguments are written
// more than once in the expansion, so they must have no side effects.
#define COMPARAR_COLOR(real, esperado)                                                                       \
    QVERIFY2(parecido((real), (esperado)),                                                                   \
             qPrintable(QStringLiteral("%1 en lugar de %2")                                                  \
                            .arg((real).name(QColor::HexArgb), (esperado).name(QColor::HexArgb))))

// La ventana de muestra: barra, tarjeta con campos y botones, chips, aviso y navegación.
struct Muestra {
    // Lives by value and, through its layouts, ends up as parent of the widgets created below, so
    // the pointers that follow are valid for as long as the Muestra is and nobody deletes them by
    // hand.
    QWidget ventana;
    QFrame* barra = nullptr;
    QFrame* tarjeta = nullptr;
    QLineEdit* campo = nullptr;
    QLineEdit* campoError = nullptr;
    QComboBox* combo = nullptr;
    QCheckBox* casilla = nullptr;
    QPushButton* lleno = nullptr;
    QPushButton* contorno = nullptr;
    QPushButton* texto = nullptr;
    QFrame* snack = nullptr;

    // Needs the theme already applied: the icon colours are read from AppTheme::actual() here and
    // handed over as plain values. Everything else is told apart by dynamic properties, set before
    // the first show so that the style sheet finds them when it polishes each widget.
    Muestra() {
        ventana.resize(560, 700);
        auto* raiz = new QVBoxLayout(&ventana);
        // Without margins or spacing the bar starts at the window's top left corner and the next
        // row right under it, which the sampled points rely on.
        raiz->setContentsMargins(0, 0, 0, 0);
        raiz->setSpacing(0);

        barra = new QFrame;
        barra->setProperty("barraApp", true);
        // Puts the bar in its scrolled state, the one with the elevation line that
        // laMuestraSeVeComoElTema looks for in the last pixel row.
        barra->setProperty("desplazado", true);
        auto* filaBarra = new QHBoxLayout(barra);
        filaBarra->setContentsMargins(8, 0, 8, 0);
        auto* atras = new QToolButton;
        atras->setIcon(iconoMaterial(QStringLiteral("arrow_back"), AppTheme::actual().barraApp.frente, 20));
        filaBarra->addWidget(atras);
        auto* titulo = new QLabel(QStringLiteral("Nueva venta"));
        titulo->setProperty("tituloBarra", true);
        filaBarra->addWidget(titulo, 1);
        raiz->addWidget(barra);

        auto* pestanas = new QTabBar;
        pestanas->addTab(QStringLiteral("Venta"));
        pestanas->addTab(QStringLiteral("Cotización"));
        pestanas->addTab(QStringLiteral("Historial"));
        raiz->addWidget(pestanas);

        auto* cuerpo = new QVBoxLayout;
        // The 16 pixel margin leaves a strip of bare page at the left; the point (4, 200) that the
        // tests read as page background falls in it.
        cuerpo->setContentsMargins(16, 16, 16, 16);
        cuerpo->setSpacing(12);
        raiz->addLayout(cuerpo, 1);

        tarjeta = new QFrame;
        tarjeta->setProperty("tarjeta", true);
        auto* enTarjeta = new QVBoxLayout(tarjeta);
        // The same inner margin keeps the contents away from the top of the card, so a point 4
        // pixels down shows the card's own background.
        enTarjeta->setContentsMargins(16, 16, 16, 16);
        enTarjeta->setSpacing(10);
        auto* tituloTarjeta = new QLabel(QStringLiteral("Datos del cliente"));
        tituloTarjeta->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        enTarjeta->addWidget(tituloTarjeta);
        auto* nota = new QLabel(QStringLiteral("El RFC se valida al guardar."));
        nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        enTarjeta->addWidget(nota);
        campo = new QLineEdit;
        campo->setPlaceholderText(QStringLiteral("Nombre o razón social"));
        enTarjeta->addWidget(campo);
        campoError = new QLineEdit(QStringLiteral("XAXX01010"));
        // Marks the field as wrong before it is shown. On a visible field the property has to be
        // followed by a new polish, as bordeDeLosCampos does through ponerPropiedadEstilo.
        campoError->setProperty("error", true);
        enTarjeta->addWidget(campoError);
        auto* filaCombo = new QHBoxLayout;
        combo = new QComboBox;
        combo->addItems({QStringLiteral("Contado"), QStringLiteral("Crédito")});
        filaCombo->addWidget(combo, 1);
        auto* cantidad = new QSpinBox;
        cantidad->setValue(3);
        filaCombo->addWidget(cantidad);
        casilla = new QCheckBox(QStringLiteral("Facturar"));
        casilla->setChecked(true);
        filaCombo->addWidget(casilla);
        filaCombo->addWidget(new QCheckBox(QStringLiteral("Enviar")));
        auto* radio = new QRadioButton(QStringLiteral("Mostrador"));
        radio->setChecked(true);
        filaCombo->addWidget(radio);
        enTarjeta->addLayout(filaCombo);

        auto* botones = new QHBoxLayout;
        texto = new QPushButton(QStringLiteral("Cancelar"));
        texto->setProperty("tipo", QStringLiteral("texto"));
        contorno = new QPushButton(QStringLiteral("Vista previa"));
        contorno->setProperty("tipo", QStringLiteral("contorno"));
        lleno = new QPushButton(QStringLiteral("Guardar"));
        lleno->setProperty("tipo", QStringLiteral("lleno"));
        auto* apagado = new QPushButton(QStringLiteral("Timbrar"));
        apagado->setProperty("tipo", QStringLiteral("lleno"));
        // Same type as the Guardar button but disabled, so the capture holds both states of a
        // filled button side by side.
        apagado->setEnabled(false);
        botones->addStretch(1);
        for (auto* b : {texto, contorno, apagado, lleno})
            botones->addWidget(b);
        enTarjeta->addLayout(botones);
        cuerpo->addWidget(tarjeta);

        auto* chips = new QHBoxLayout;
        // Three states of one chip: checked, unchecked, and unchecked while disabled.
        for (const auto& [nombre, marcado, activo] :
             {std::tuple{QStringLiteral("Todos"), true, true},
              std::tuple{QStringLiteral("Pendientes"), false, true},
              std::tuple{QStringLiteral("Archivados"), false, false}}) {
            auto* chip = new QPushButton(nombre);
            chip->setProperty("tipo", QStringLiteral("chip"));
            chip->setCheckable(true);
            chip->setChecked(marcado);
            chip->setEnabled(activo);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        cuerpo->addLayout(chips);
        // Cells without an item, such as (0, 1), stay null in the table and are drawn empty. The
        // second row is both alternate and selected, so the capture shows which of the two
        // backgrounds wins.
        auto* tabla = new QTableWidget(2, 3);
        tabla->setHorizontalHeaderLabels(
            {QStringLiteral("Artículo"), QStringLiteral("Cantidad"), QStringLiteral("Importe")});
        tabla->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Cable UTP")));
        tabla->setItem(0, 2, new QTableWidgetItem(QStringLiteral("$1,250")));
        tabla->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Conector RJ45")));
        tabla->setAlternatingRowColors(true);
        tabla->verticalHeader()->hide();
        tabla->horizontalHeader()->setStretchLastSection(true);
        tabla->selectRow(1);
        tabla->setMaximumHeight(110);
        cuerpo->addWidget(tabla);
        cuerpo->addStretch(1);

        snack = new QFrame;
        snack->setProperty("snack", true);
        auto* filaSnack = new QHBoxLayout(snack);
        filaSnack->setContentsMargins(16, 8, 8, 8);
        filaSnack->addWidget(new QLabel(QStringLiteral("Venta guardada sin conexión")), 1);
        filaSnack->addWidget(new QPushButton(QStringLiteral("Deshacer")));
        cuerpo->addWidget(snack);

        auto* nav = new QFrame;
        nav->setProperty("barraNav", true);
        auto* filaNav = new QHBoxLayout(nav);
        filaNav->setContentsMargins(8, 6, 8, 6);
        const auto& t = AppTheme::actual();
        for (const auto& [icono, etiqueta] :
             {std::pair{"home", "Inicio"}, std::pair{"point_of_sale", "Ventas"},
              std::pair{"settings", "Ajustes"}}) {
            auto* item = new QToolButton;
            item->setProperty("itemNav", true);
            item->setCheckable(true);
            // Compares the text through QLatin1String, since == between two const char* would
            // compare addresses. The checked state must be set before the icon, because the icon's
            // colour is chosen from isChecked() a few lines below.
            item->setChecked(QLatin1String(icono) == QLatin1String("point_of_sale"));
            item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            // The pairs hold const char*: the label is decoded as UTF-8 so that it may carry
            // accents, while the icon names are plain ASCII.
            item->setText(QString::fromUtf8(etiqueta));
            item->setIcon(iconoMaterial(QString::fromLatin1(icono),
                                        item->isChecked() ? t.nav.iconoSeleccionado : t.nav.icono, 24));
            filaNav->addWidget(item, 1);
        }
        raiz->addWidget(nav);
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the slot of the same name, which then runs once per row. QFETCH names and types must match the
// columns declared there.
class PruebaTema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Called by Qt Test before each test function and again before each row of its table, so a row
    // does not inherit the theme left by the row before.
    void init() { pruebas::reiniciarEntorno(); }

    // The expected colours are written out as literals and not read from the theme, so a changed
    // theme value shows up as a failure. The role travels as int and is cast back to ColorRole in
    // the test.
    void losTemasTraenSusColores_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("rol");
        QTest::addColumn<QColor>("esperado");
        QTest::newRow("claro: página") << false << int(QPalette::Window) << argb(0xFFEDF2F7);
        QTest::newRow("claro: texto") << false << int(QPalette::WindowText) << argb(0xFF082545);
        QTest::newRow("claro: resaltado primario") << false << int(QPalette::Highlight) << argb(0xFF0F7488);
        QTest::newRow("claro: base superficie") << false << int(QPalette::Base) << argb(0xFFFFFFFF);
        QTest::newRow("claro: pista") << false << int(QPalette::PlaceholderText) << argb(0xFF586C79);
        QTest::newRow("claro: ayuda") << false << int(QPalette::ToolTipBase) << argb(0xFF1A1F26);
        QTest::newRow("oscuro: página") << true << int(QPalette::Window) << argb(0xFF000000);
        QTest::newRow("oscuro: texto") << true << int(QPalette::WindowText) << argb(0xFFF0F6FA);
        QTest::newRow("oscuro: resaltado primario") << true << int(QPalette::Highlight) << argb(0xFF2EC4E0);
        QTest::newRow("oscuro: texto sobre primario")
            << true << int(QPalette::HighlightedText) << argb(0xFF001820);
        QTest::newRow("oscuro: pista") << true << int(QPalette::PlaceholderText) << argb(0xFF8A9BAA);
    }
    void losTemasTraenSusColores() {
        QFETCH(bool, oscuro);
        QFETCH(int, rol);
        QFETCH(QColor, esperado);
        // Builds the theme directly, without applying it, so the application's palette plays no
        // part in this test.
        const TemaApp t = oscuro ? AppTheme::dark() : AppTheme::light();
        QCOMPARE(t.oscuro, oscuro);
        QCOMPARE(t.paleta().color(QPalette::Active, QPalette::ColorRole(rol)), esperado);
        // The inactive group is checked too: a palette that filled the active one alone would
        // change colours when the window loses focus.
        QCOMPARE(t.paleta().color(QPalette::Inactive, QPalette::ColorRole(rol)), esperado);
    }

    // Spot checks of values that differ between light and dark or that come from a formula, taken
    // from both themes without showing a window.
    void losComponentesEligenSuValorPorBrillo() {
        const TemaApp claro = AppTheme::light();
        const TemaApp oscuro = AppTheme::dark();
        QCOMPARE(claro.colores.surfaceContainerHigh, argb(0xFFD8E4ED));
        QCOMPARE(oscuro.colores.scrim, argb(0xCC000000));
        QCOMPARE(claro.colores.shadow, argb(0x1A082545));
        QCOMPARE(claro.tarjeta.fondo, argb(0xFFFFFFFF));
        QCOMPARE(oscuro.tarjeta.borde.color, argb(0xFF3D4654));
        QCOMPARE(claro.botonLleno.texto, argb(0xFFFFFFFF));
        QCOMPARE(oscuro.botonLleno.texto, argb(0xFF001820));
        QCOMPARE(oscuro.dialogo.fondo, argb(0xFF2E3640));
        QCOMPARE(claro.snack.borde.ancho, 0.0);
        QCOMPARE(oscuro.snack.borde.ancho, 1.0);
        QCOMPARE(claro.campos.enfocado.ancho, 1.5);
        QCOMPARE(oscuro.campos.errorEnfocado.color, argb(0xFFF87474));
        // The theme expresses the disabled state as an opacity of 0.3; 0.3 x 255 is 76.5, which
        // qRound takes to 77.
        QCOMPARE(oscuro.chips.deshabilitado.alpha(), qRound(0.3 * 255));
        QCOMPARE(oscuro.barraApp.elevacionDesplazado, 0.0);
        QCOMPARE(claro.barraApp.elevacionDesplazado, 0.5);
        QCOMPARE(claro.textos.titularPequeno.espaciadoLetra, -0.3);
        QCOMPARE(claro.textos.cuerpoPequeno.color, claro.colores.onSurfaceVariant);
        const QFont f = claro.fuente(RolTexto::tituloGrande);
        // pixelSize() returns -1 for a font set in points, so this checks the unit as well as the
        // number.
        QCOMPARE(f.pixelSize(), 20);
        QCOMPARE(f.weight(), QFont::Bold);
        QCOMPARE(f.family(), QStringLiteral("Roboto"));
        // Una hoja de estilo sin valores pendientes por rellenar.
        QVERIFY(!claro.hojaEstilo().contains(u'$'));
        QVERIFY(!oscuro.hojaEstilo().contains(u'$'));
    }

    // Follows the path from the provider to the screen: the fake says dark, mode system takes it
    // over, and the palette, the theme in force and the painted pixels must agree.
    void conSistemaOscuroLasPaginasSonNegras() {
        auto [sistema, aplicador] = aplicadorConSistema(true);
        aplicador->aplicar(ModoTema::system);
        QVERIFY(aplicador->oscuro());
        QCOMPARE(qApp->palette().color(QPalette::Window), argb(0xFF000000));
        QCOMPARE(AppTheme::actual().tarjeta.fondo, argb(0xFF1A1F26));
        QCOMPARE(AppTheme::actual().colores.primary, argb(0xFF2EC4E0));

        Muestra m;
        m.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.ventana));
        // Three points clear of text: the left page margin, the top of the card above its
        // contents, and the left end of the filled button at half height, away from the corners.
        COMPARAR_COLOR(colorEn(&m.ventana, &m.ventana, QPoint(4, 200)), argb(0xFF000000));
        COMPARAR_COLOR(colorEn(&m.ventana, m.tarjeta, QPoint(m.tarjeta->width() / 2, 4)), argb(0xFF1A1F26));
        COMPARAR_COLOR(colorEn(&m.ventana, m.lleno, QPoint(5, m.lleno->height() / 2)), argb(0xFF2EC4E0));
    }

    void cambiarElModoRedibujaLoAbierto() {
        auto [sistema, aplicador] = aplicadorConSistema(false);
        // The spy is connected before the first apply, so the counts below include it: light makes
        // 1 and dark makes 2.
        QSignalSpy cambios(aplicador.get(), &AplicadorTema::temaCambiado);
        aplicador->aplicar(ModoTema::light);
        Muestra m;
        m.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.ventana));
        QCOMPARE(m.ventana.palette().window().color(), argb(0xFFEDF2F7));
        COMPARAR_COLOR(colorEn(&m.ventana, m.tarjeta, QPoint(m.tarjeta->width() / 2, 4)), argb(0xFFFFFFFF));

        aplicador->aplicar(ModoTema::dark);
        // Read straight after apply, with no turn of the event loop in between: an open window
        // must already have the new palette when apply returns.
        QCOMPARE(m.ventana.palette().window().color(), argb(0xFF000000));
        QCOMPARE(m.campo->palette().text().color(), argb(0xFFF0F6FA));
        COMPARAR_COLOR(colorEn(&m.ventana, m.tarjeta, QPoint(m.tarjeta->width() / 2, 4)), argb(0xFF1A1F26));
        COMPARAR_COLOR(colorEn(&m.ventana, m.lleno, QPoint(5, m.lleno->height() / 2)), argb(0xFF2EC4E0));
        QCOMPARE(cambios.count(), 2);

        // El mismo tema otra vez no vuelve a pulir toda la aplicación.
        aplicador->aplicar(ModoTema::dark);
        QCOMPARE(cambios.count(), 2);

        // Con "system" el programa sigue al sistema mientras corre…
        aplicador->aplicar(ModoTema::system);
        // The fake still says light, so leaving dark for system is a real change and the third
        // signal; the switch to dark on the next line is the fourth.
        QCOMPARE(m.ventana.palette().window().color(), argb(0xFFEDF2F7));
        sistema->cambiarA(true);
        QCOMPARE(m.ventana.palette().window().color(), argb(0xFF000000));
        QCOMPARE(cambios.count(), 4);
        // …y con un modo fijo ya no.
        aplicador->aplicar(ModoTema::light);
        // Goes to light and back to dark so that the system ends up opposite to the fixed mode. If
        // the applier still listened, the window would now be black.
        sistema->cambiarA(false);
        sistema->cambiarA(true);
        QCOMPARE(m.ventana.palette().window().color(), argb(0xFFEDF2F7));
        QVERIFY(!aplicador->oscuro());
    }

    // La letra que el sistema da a ciertas clases (en Windows, la de los menús, avisos, listas
    // y descripciones emergentes) no gana a la del kit, tampoco al cambiar de tema.
    void cadaClaseLlevaLaLetraDelKit_data() {
        // The class name is kept as bytes because QApplication::setFont and font take it as const
        // char*. Several names are internal Qt classes that a test cannot create, so they are
        // checked by asking for the font registered under the name.
        QTest::addColumn<QByteArray>("clase");
        QTest::addColumn<bool>("oscuro");
        // Fourteen classes in two themes give 28 rows, named like "QMenu oscuro".
        for (const char* clase : {"QMenu", "QMenuBar", "QMessageBox", "QLabel", "QTipLabel", "QAbstractItemView",
                                  "QListView", "QHeaderView", "QPushButton", "QCheckBox", "QRadioButton",
                                  "QToolButton", "QComboMenuItem", "QComboLineEdit"})
            for (const bool oscuro : {false, true})
                QTest::addRow("%s %s", clase, oscuro ? "oscuro" : "claro")
                    << QByteArray(clase) << oscuro;
    }
    void cadaClaseLlevaLaLetraDelKit() {
        QFETCH(QByteArray, clase);
        QFETCH(bool, oscuro);
        auto [sistema, aplicador] = aplicadorConSistema(false);
        // Starts from the opposite theme so that the apply further down is a real change. Applying
        // the theme already in force does nothing, and the fonts set in between would then stay.
        aplicador->aplicar(oscuro ? ModoTema::light : ModoTema::dark);
        QFont delSistema(QStringLiteral("DejaVu Serif"));
        delSistema.setPointSize(9);
        // Does what a platform does when it assigns its own font to a widget class: a per-class
        // font beats the application's general one until somebody replaces it.
        QApplication::setFont(delSistema, clase.constData());
        // Also set when the row is about another class, because the menu opened at the end is
        // checked in all the rows.
        QApplication::setFont(delSistema, "QMenu");
        aplicador->aplicar(oscuro ? ModoTema::dark : ModoTema::light);
        const QFont kit = AppTheme::actual().fuente(RolTexto::cuerpoMediano);
        QCOMPARE(QApplication::font(clase.constData()), kit);
        // Un menú ⋮ recién abierto se dibuja con ella.
        QMenu menu;
        menu.addAction(QStringLiteral("Imprimir venta…"));
        // Resolves style and font without showing the menu; before the polish, font() may still
        // lack what the style sheet gives.
        menu.ensurePolished();
        // QFontInfo reports the family that was really matched, so a font that is asked for but
        // not installed would be noticed here.
        QCOMPARE(QFontInfo(menu.font()).family(), kit.family());
        QCOMPARE(menu.font().pixelSize(), kit.pixelSize());
    }

    // The AppColors functions take no theme as argument, so the same call must answer differently
    // after each change: system light, system dark, and then light fixed while the system is still
    // dark.
    void appColorsSigueAlTemaEnVigor() {
        auto [sistema, aplicador] = aplicadorConSistema(false);
        aplicador->aplicar(ModoTema::system);
        QCOMPARE(AppColors::tituloSegunTema(), argb(0xFF082545));
        QCOMPARE(AppColors::etiquetaSegunTema(), argb(0xFF3D5A6C));
        sistema->cambiarA(true);
        QCOMPARE(AppColors::tituloSegunTema(), argb(0xFFF0F6FA));
        QCOMPARE(AppColors::etiquetaSegunTema(), argb(0xFFB8C8D4));
        aplicador->aplicar(ModoTema::light);
        QCOMPARE(AppColors::tituloSegunTema(), argb(0xFF082545));
    }

    // The width is in painted pixels. The theme's focused border measures 1.5, and the rows with
    // focus expect it to cover 2 whole pixels.
    void bordeDeLosCampos_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("foco");
        QTest::addColumn<QColor>("colorBorde");
        QTest::addColumn<int>("ancho");
        QTest::newRow("claro en reposo") << false << false << false << argb(0xFFD5E0E8) << 1;
        QTest::newRow("claro con foco") << false << false << true << argb(0xFF0F7488) << 2;
        QTest::newRow("claro con error") << false << true << false << argb(0xFFCE2121) << 1;
        QTest::newRow("claro con error y foco") << false << true << true << argb(0xFFCE2121) << 2;
        QTest::newRow("oscuro con foco") << true << false << true << argb(0xFF2EC4E0) << 2;
        QTest::newRow("oscuro con error y foco") << true << true << true << argb(0xFFF87474) << 2;
    }
    void bordeDeLosCampos() {
        QFETCH(bool, oscuro);
        QFETCH(bool, error);
        QFETCH(bool, foco);
        QFETCH(QColor, colorBorde);
        QFETCH(int, ancho);
        auto [sistema, aplicador] = aplicadorConSistema(false);
        aplicador->aplicar(oscuro ? ModoTema::dark : ModoTema::light);
        QWidget ventana;
        auto* fila = new QVBoxLayout(&ventana);
        // A second field gives the focus somewhere to go in the rows where the tested one must not
        // have it; it also serves as the reference for the height.
        auto* otro = new QLineEdit;
        auto* campo = new QLineEdit(QStringLiteral("ABC"));
        fila->addWidget(otro);
        fila->addWidget(campo);
        ventana.show();
        ventana.activateWindow();
        // A widget has focus only in an active window, so without this wait hasFocus() could still
        // be false in the rows with focus.
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // The field is already polished at this point, and changing a dynamic property alone does
        // not make Qt evaluate the style sheet again.
        ponerPropiedadEstilo(campo, "error", error);
        (foco ? campo : otro)->setFocus();
        // Focus may arrive with a later event, so the check is retried while events are processed.
        // The image has to be grabbed after this, or it could show the border of the previous
        // state.
        QTRY_COMPARE(campo->hasFocus(), foco);

        const QImage img = ventana.grab().toImage();
        // Starts at the left edge at half height, where rounded corners do not reach, and walks to
        // the right from there.
        const QPoint origen = campo->mapTo(&ventana, QPoint(0, campo->height() / 2));
        const QColor relleno = AppTheme::actual().campos.colorRelleno;
        // Checks the border from both sides: with ancho 2, pixels 0 and 1 must have the border
        // colour and pixel 2 the fill. A border one pixel too thin fails in the loop, and one too
        // thick fails on the line after it.
        for (int x = 0; x < ancho; ++x)
            COMPARAR_COLOR(img.pixelColor(origen + QPoint(x, 0)), colorBorde);
        COMPARAR_COLOR(img.pixelColor(origen + QPoint(ancho, 0)), relleno);
        // El texto no se mueve al ganar el foco: el alto del campo tampoco.
        QCOMPARE(campo->height(), otro->height());
    }

    void laMuestraSeVeComoElTema_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // Compares the drawn sample with the theme's own values, unlike the tests with literal
    // colours: here the question is whether the style sheet puts each value in its place.
    void laMuestraSeVeComoElTema() {
        QFETCH(bool, oscuro);
        auto [sistema, aplicador] = aplicadorConSistema(false);
        aplicador->aplicar(oscuro ? ModoTema::dark : ModoTema::light);
        // A reference to the theme in force, so no other mode may be applied while the test still
        // uses it.
        const TemaApp& t = AppTheme::actual();
        Muestra m;
        m.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.ventana));
        // One single grab, which the lambda below samples again and again. All the checks
        // therefore look at the same frame, the one that can also be saved.
        const QImage img = m.ventana.grab().toImage();
        // Quien quiera ver la muestra la pide con NUVRA_CAPTURAS_TEMA=<carpeta>.
        const QString carpeta = qEnvironmentVariable("NUVRA_CAPTURAS_TEMA");
        if (!carpeta.isEmpty()) {
            // Creates the missing parent folders as well and is content if the folder already
            // exists.
            QDir().mkpath(carpeta);
            img.save(carpeta +
                     (oscuro ? QStringLiteral("/tema_oscuro.png") : QStringLiteral("/tema_claro.png")));
        }
        auto en = [&](QWidget* w, QPoint p) { return img.pixelColor(w->mapTo(&m.ventana, p)); };
        // Four pixels from the right edge falls inside the bar's 8 pixel side margin, where no
        // label or button is drawn.
        COMPARAR_COLOR(en(m.barra, QPoint(m.barra->width() - 4, 4)), t.barraApp.fondo);
        COMPARAR_COLOR(en(&m.ventana, QPoint(4, m.barra->height() + 6)), t.fondoPagina);
        // Row 0 of the card is its border, read at half width because the corners may be rounded;
        // the snack below is read in the middle for the same reason.
        COMPARAR_COLOR(en(m.tarjeta, QPoint(m.tarjeta->width() / 2, 0)), t.tarjeta.borde.color);
        COMPARAR_COLOR(en(m.lleno, QPoint(5, m.lleno->height() / 2)), t.botonLleno.fondo);
        COMPARAR_COLOR(en(m.contorno, QPoint(0, m.contorno->height() / 2)), t.botonContorno.borde.color);
        COMPARAR_COLOR(en(m.snack, QPoint(m.snack->width() / 2, 3)), t.snack.fondo);
        COMPARAR_COLOR(en(m.campo, QPoint(m.campo->width() - 6, m.campo->height() / 2)),
                       t.campos.colorRelleno);
        // Alto de los botones con la densidad compacta: 44 menos 2.
        QCOMPARE(m.lleno->height(), 42);
        QCOMPARE(m.contorno->height(), 42);
        QCOMPARE(m.barra->height(), 44);
        QCOMPARE(m.lleno->font().weight(), QFont::DemiBold);
        QCOMPARE(m.lleno->font().family(), QStringLiteral("Roboto"));
        // Las flechas de las listas y la casilla marcada se pintan en los colores del tema.
        auto hayTinta = [&](QWidget* w, QRect zona, const QColor& color) {
            // Stops at the first pixel that comes close. The limits are inclusive because
            // QRect::right() and bottom() name the last pixel: a zone 20 wide from x = 0 ends at
            // 19. The tolerance of 40 lets thin antialiased strokes count, which hardly reach
            // their pure colour.
            for (int y = zona.top(); y <= zona.bottom(); ++y)
                for (int x = zona.left(); x <= zona.right(); ++x)
                    if (parecido(en(w, QPoint(x, y)), color, 40)) return true;
            return false;
        };
        // Searches just the right end of the combo, where the arrow is, and just the indicator of
        // the check box, so the text of either cannot pass for the mark.
        QVERIFY(hayTinta(m.combo, QRect(m.combo->width() - 32, 0, 32, m.combo->height()),
                         t.colores.onSurfaceVariant));
        QVERIFY(hayTinta(m.casilla, QRect(0, 0, 20, m.casilla->height()), t.colores.primary));
        // La línea de elevación de la barra: sombra al 5 % en claro, nada en oscuro.
        const QColor linea = en(m.barra, QPoint(m.barra->width() / 2, m.barra->height() - 1));
        // Black at 5 % over white leaves 255 x 0.95 = 242.25, hence the grey 242. In dark the last
        // row must not differ from the bar itself.
        COMPARAR_COLOR(linea, oscuro ? t.barraApp.fondo : QColor(242, 242, 242));
    }

    void lasFuentesVanEnLosRecursos() {
        // Has to answer true also when the fonts were already registered by something that ran
        // earlier in the process.
        QVERIFY(cargarFuentes());
        QCOMPARE(familiaTexto(), QStringLiteral("Roboto"));
        QCOMPARE(familiaIconos(), QStringLiteral("Material Icons"));
        auto [sistema, aplicador] = aplicadorConSistema(false);
        aplicador->aplicar(ModoTema::light);
        QCOMPARE(QApplication::font().family(), QStringLiteral("Roboto"));
        QCOMPARE(QApplication::font().pixelSize(), 14);
    }

    // Como al arrancar el programa: fontconfig y el registro de las fuentes en otro hilo, con
    // la aplicación ya creada. El tema toma el nombre de la letra sin esperarlo y lo primero que
    // mide texto encuentra las fuentes del programa registradas.
    void lasFuentesSeRegistranEnOtroHilo() {
        prepararFuentesEnSegundoPlano();
        registrarFuentesEnSegundoPlano();
        // Asked right after starting the background work and before anything waits for it.
        // cargarFuentes() comes next and must answer true whichever thread did the registering.
        QCOMPARE(familiaTexto(), QStringLiteral("Roboto"));
        QVERIFY(cargarFuentes());
        QCOMPARE(familiaIconos(), QStringLiteral("Material Icons"));
        // A family that is not registered would be replaced by another without any error;
        // QFontInfo shows which one is really used.
        QCOMPARE(QFontInfo(QFont(familiaIconos())).family(), QStringLiteral("Material Icons"));
    }

    // Cada texto del tema contra cada fondo donde se dibuja, en los dos temas.
    void textoDelTemaLegibleSobreSusFondos_data() {
        // The table is built from the themes themselves, so a colour changed in the kit is checked
        // with its new value and no edit here. Each theme gives 13 fixed pairs plus 4 texts over 6
        // backgrounds, 37 rows, and the two themes 74.
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<QColor>("fondo");
        for (const bool oscuro : {false, true}) {
            const TemaApp t = oscuro ? AppTheme::dark() : AppTheme::light();
            const EsquemaColores& c = t.colores;
            const QString tema = oscuro ? QStringLiteral("oscuro: ") : QStringLiteral("claro: ");
            const auto fila = [&](const QString& nombre, const QColor& texto, const QColor& fondo) {
                // Qt Test copies the row name, so the temporary string behind qPrintable may die
                // at the end of the line. The theme prefix keeps the names of both themes apart.
                QTest::newRow(qPrintable(tema + nombre)) << texto << fondo;
            };
            fila(QStringLiteral("sobre primario"), c.onPrimary, c.primary);
            fila(QStringLiteral("sobre contenedor primario"), c.onPrimaryContainer, c.primaryContainer);
            fila(QStringLiteral("sobre secundario"), c.onSecondary, c.secondary);
            fila(QStringLiteral("sobre contenedor secundario"), c.onSecondaryContainer, c.secondaryContainer);
            fila(QStringLiteral("sobre terciario"), c.onTertiary, c.tertiary);
            fila(QStringLiteral("sobre error"), c.onError, c.error);
            fila(QStringLiteral("sobre contenedor de error"), c.onErrorContainer, c.errorContainer);
            fila(QStringLiteral("sobre superficie inversa"), c.onInverseSurface, c.inverseSurface);
            // Here the inverse primary acts as text, so it is measured against the inverse surface
            // and not against a colour of its own.
            fila(QStringLiteral("primario inverso"), c.inversePrimary, c.inverseSurface);
            fila(QStringLiteral("botón lleno"), t.botonLleno.texto, t.botonLleno.fondo);
            fila(QStringLiteral("barra"), t.barraApp.frente, t.barraApp.fondo);
            fila(QStringLiteral("aviso"), t.snack.texto, t.snack.fondo);
            fila(QStringLiteral("pista del campo"), t.campos.pista.color, t.campos.colorRelleno);
            // Backgrounds on which the general texts may appear. A new kind of surface is covered
            // in both themes by adding it to this list, which gives one row for each of the four
            // texts.
            const QList<std::pair<QString, QColor>> fondos{{QStringLiteral("superficie"), c.surface},
                                                           {QStringLiteral("página"), t.fondoPagina},
                                                           {QStringLiteral("tarjeta"), t.tarjeta.fondo},
                                                           {QStringLiteral("diálogo"), t.dialogo.fondo},
                                                           {QStringLiteral("campo"), t.campos.colorRelleno},
                                                           {QStringLiteral("chip"), t.chips.fondo}};
            const QList<std::pair<QString, QColor>> textos{
                {QStringLiteral("texto"), c.onSurface},
                {QStringLiteral("texto secundario"), c.onSurfaceVariant},
                {QStringLiteral("primario"), c.primary},
                {QStringLiteral("error"), c.error}};
            for (const auto& [nombreTexto, texto] : textos)
                for (const auto& [nombreFondo, fondo] : fondos)
                    fila(nombreTexto + QStringLiteral(" sobre ") + nombreFondo, texto, fondo);
        }
    }
    void textoDelTemaLegibleSobreSusFondos() {
        QFETCH(QColor, texto);
        QFETCH(QColor, fondo);
        // The limit is inclusive. The message carries both colours and the ratio reached, which is
        // what one needs to correct a tone.
        QVERIFY2(razonContraste(texto, fondo) >= 4.5, qPrintable(QStringLiteral("%1 sobre %2: %3")
                                                                     .arg(texto.name(), fondo.name())
                                                                     .arg(razonContraste(texto, fondo))));
    }

    // Los colores propios de algunas pantallas: el tono se conserva y el texto se lee.
    // Una insignia de acento (reportes, saldos) se ve sobre su tinte en los dos temas: en el
    // oscuro, los acentos oscuros (café, índigo, rosa profundo) se quedaban bajo 3:1.
    void insigniaDeAcentoSeVeSobreSuTinte_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QColor>("acento");
        // Two themes by four accents give 8 rows, named like "claro-cafe". Inside the loop the
        // name argb is the number from the pair and hides the helper function, hence the direct
        // call to QColor::fromRgba.
        for (const auto& [tema, oscuro] : {std::pair{"claro", false}, std::pair{"oscuro", true}})
            for (const auto& [nombre, argb] : {std::pair{"cafe", 0xFF5D4037u}, std::pair{"indigo", 0xFF3949ABu},
                                              std::pair{"rosa", 0xFFAD1457u}, std::pair{"ambar", 0xFFFFB300u}})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(tema), QLatin1String(nombre))))
                    << oscuro << QColor::fromRgba(argb);
    }
    void insigniaDeAcentoSeVeSobreSuTinte() {
        QFETCH(bool, oscuro);
        QFETCH(QColor, acento);
        auto [sistema, aplicador] = aplicadorConSistema(oscuro);
        aplicador->aplicar(oscuro ? ModoTema::dark : ModoTema::light);
        const QColor fondo = AppTheme::actual().tarjeta.fondo;
        // The label is created without a parent here, so the unique_ptr is what deletes it.
        std::unique_ptr<QLabel> insignia(insigniaIconoTinte(QStringLiteral("inventory_2"), acento, fondo));
        const QImage icono = insignia->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        // El píxel más cubierto del glifo es el color con que se pintó.
        QColor pintado;
        // The break leaves just the inner loop; the outer one stops because pintado has become
        // valid. A pixel with alpha 255 carries the pure paint colour, while the antialiased edges
        // are skipped.
        for (int y = 0; y < icono.height() && !pintado.isValid(); ++y)
            for (int x = 0; x < icono.width(); ++x)
                if (qAlpha(icono.pixel(x, y)) == 255) {
                    pintado = QColor::fromRgb(icono.pixel(x, y));
                    break;
                }
        // Fails when the glyph has no fully opaque pixel, for instance with an empty pixmap;
        // without it the ratio would be computed from an invalid colour.
        QVERIFY(pintado.isValid());
        // The tint is worked out again here, so the 0.15 has to match the share the badge uses;
        // otherwise the contrast is measured against a background that is not on screen.
        const QColor tinte = mezclaOpaca(fondo, acento, 0.15);
        QVERIFY2(razonContraste(pintado, tinte) >= kContrasteGrafico,
                 qPrintable(QStringLiteral("%1 sobre %2").arg(pintado.name(), tinte.name())));
        // Un acento que ya se distingue no cambia.
        if (razonContraste(acento, tinte) >= kContrasteGrafico) QCOMPARE(pintado.name(), acento.name());
    }

    void coloresDePantallaLegiblesEnLosDosTemas_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // Covers colours that do not belong to the theme's scheme: sales cards, savings and debt
    // amounts, and hierarchy levels. Each may be lightened or darkened to be readable, but must
    // stay recognisable.
    void coloresDePantallaLegiblesEnLosDosTemas() {
        QFETCH(bool, oscuro);
        auto [sistema, aplicador] = aplicadorConSistema(oscuro);
        aplicador->aplicar(oscuro ? ModoTema::dark : ModoTema::light);
        const TemaApp& t = AppTheme::actual();
        // Hue is an angle, so the shorter way round the circle counts: 358 and 1 differ by 357,
        // and 360 - 357 leaves 3, which is accepted. Greys have no hue (Qt gives -1), which is why
        // the callers also let through an original with saturation 0.
        const auto mismoTono = [](const QColor& a, const QColor& b) {
            const int d = std::abs(a.toHsl().hslHue() - b.toHsl().hslHue());
            return std::min(d, 360 - d) <= 3;
        };
        const auto legible = [](const QColor& texto, const QColor& fondo) {
            return QStringLiteral("%1 sobre %2: %3")
                .arg(texto.name(), fondo.name())
                .arg(razonContraste(texto, fondo), 0, 'f', 2);
        };

        // Las tarjetas del historial de ventas, con sus colores de fábrica (el verde de contado
        // llevaba su título blanco a 3.3:1).
        const ColoresTarjetaHistorial tarjetas;
        for (const quint32 argb :
             {tarjetas.cancelada, tarjetas.cotizacion, tarjetas.facturaCancelada, tarjetas.unida,
              tarjetas.ventaContado, tarjetas.ventaCredito, tarjetas.ventaFacturada}) {
            const QColor elegido = QColor::fromRgba(argb);
            // The order is that of the screen: first the chosen colour is turned into a readable
            // background, then the title colour is picked for that background.
            const QColor fondo = fondoLegibleTarjetaHistorial(elegido);
            const QColor titulo = colorTextoTarjetaHistorial(fondo);
            QVERIFY2(razonContraste(titulo, fondo) >= 4.5, qPrintable(legible(titulo, fondo)));
            QVERIFY2(mismoTono(fondo, elegido) || elegido.toHsl().hslSaturation() == 0,
                     qPrintable(fondo.name()));
            // Adjusting the background must not flip the title to another colour: it has to be the
            // one the untouched choice would get.
            QCOMPARE(colorTextoTarjetaHistorial(fondo), colorTextoTarjetaHistorial(elegido));
        }
        // A colour that can already be read with its title has to come back exactly as it was,
        // without rounding on the way.
        QCOMPARE(fondoLegibleTarjetaHistorial(QColor::fromRgba(tarjetas.cotizacion)),
                 QColor::fromRgba(tarjetas.cotizacion));

        // Los montos del historial de ahorros y deudas sobre su tarjeta.
        for (const auto color : {LineaHistorial::Color::verde, LineaHistorial::Color::error})
            QVERIFY2(razonContraste(colorLineaHistorial(color), t.tarjeta.fondo) >= 4.5,
                     qPrintable(legible(colorLineaHistorial(color), t.tarjeta.fondo)));
        // The reference green has a hue of about 123 degrees; the amount's green may be lighter or
        // darker in each theme but has to stay within 3 degrees of it.
        QVERIFY(mismoTono(colorLineaHistorial(LineaHistorial::Color::verde), QColor(0x38, 0x8E, 0x3C)));

        // Los niveles del editor de jerarquías: su título sobre la página, la tarjeta y el
        // relleno de su nivel.
        const QRgb originales[] = {0x0D47A1, 0x1B5E20, 0xE65100, 0x006064, 0xB71C1C, 0x4A148C, 0x212121};
        for (int n = 0; n <= int(NivelJerarquiaEtiquetas::etiqueta); ++n) {
            const QColor c = JerarquiaEtiquetasEstilo::colorNivel(NivelJerarquiaEtiquetas(n));
            const QColor original = QColor::fromRgb(originales[n]);
            QVERIFY2(mismoTono(c, original) || original.toHsl().hslSaturation() == 0, qPrintable(c.name()));
            // The third background is the card tinted with the level's own colour. It moves with
            // the text, so it has to be worked out for each level and cannot be a fixed colour.
            for (const QColor& fondo :
                 {t.fondoPagina, t.tarjeta.fondo, mezclaOpaca(t.tarjeta.fondo, c, 0.11)})
                QVERIFY2(razonContraste(c, fondo) >= 4.5, qPrintable(legible(c, fondo)));
        }
    }

    void elIconoEsElGlifoDeLaLigadura_data() {
        // One row names the icon by its ligature and the other passes the glyph's code point
        // directly; both go through the same checks.
        QTest::addColumn<QString>("nombre");
        QTest::newRow("ligadura") << QStringLiteral("shopping_cart");
        QTest::newRow("código") << QString::fromUcs4(U"\ue8cc", 1);
    }
    void elIconoEsElGlifoDeLaLigadura() {
        QFETCH(QString, nombre);
        const QColor rojo(200, 30, 30);
        const QImage img = iconoMaterial(nombre, rojo, 48).pixmap(48, 48).toImage();
        QCOMPARE(img.size(), QSize(48, 48));
        // The limits start outside the image so that the first inked pixel replaces both. With no
        // ink at all they would stay at 48 and -1 and pass the edge check, so the count of ink is
        // verified first.
        int minX = 48, maxX = -1, tinta = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QColor c = img.pixelColor(x, y);
                // Skips the transparent background and the soft edges, where little alpha makes
                // the recovered colour imprecise.
                if (c.alpha() < 200) continue;
                ++tinta;
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
                QVERIFY(parecido(c, rojo, 8));
            }
        }
        // Un solo glifo dentro del cuadro, no las letras del nombre.
        QVERIFY(tinta > 200);
        // Columns 0 and 47 must stay empty. If the ligature did not form, the letters of the name
        // would be drawn in a row and run up to the edges of the square.
        QVERIFY2(minX > 0 && maxX < 47, qPrintable(QStringLiteral("tinta de %1 a %2").arg(minX).arg(maxX)));
        // Two requests with the same arguments must give the same picture, whether the second one
        // is painted again or not.
        QCOMPARE(iconoMaterial(nombre, rojo, 48).pixmap(48, 48),
                 iconoMaterial(nombre, rojo, 48).pixmap(48, 48));
    }

    // Un icono pintado de antemano en otro hilo (el de las fuentes, al arrancar) es, pixel por
    // pixel y en tamaño y escala, el que la ventana pintaría ella misma.
    void elIconoAdelantadoEnOtroHiloEsElQuePintaLaVentana_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("px");
        QTest::newRow("ligadura, 56") << QStringLiteral("storefront") << QColor(15, 116, 136) << 56;
        QTest::newRow("código, 24") << QString::fromUcs4(U"\ue8cc", 1) << QColor(200, 30, 30) << 24;
        // The alpha of 97 checks that a translucent colour goes through the other thread without
        // becoming opaque or being blended twice.
        QTest::newRow("translúcido, 40") << QStringLiteral("search") << QColor(8, 37, 69, 97) << 40;
    }
    void elIconoAdelantadoEnOtroHiloEsElQuePintaLaVentana() {
#ifdef Q_OS_WIN
        // Ahí no hay hilo de fontconfig: el programa pinta todos sus iconos en el de la ventana.
        QSKIP("En Windows ningún icono se pinta de antemano en otro hilo");
#endif
        QFETCH(QString, nombre);
        QFETCH(QColor, color);
        QFETCH(int, px);
        // Taken before the thread starts, so this is the picture painted here, in the thread of
        // the window.
        const QPixmap propio = iconoMaterial(nombre, color, px).pixmap(px, px);
        // Family and scale are asked for in the main thread and passed in ready, so the worker
        // does not have to consult the application object.
        const QString familia = familiaIconos();
        const qreal escala = qApp->devicePixelRatio();
        bool listo = false;
        std::thread hilo([&] { listo = adelantarIconoMaterial(familia, nombre, color, px, escala); });
        // The thread captures local variables by reference, so it must end before they go out of
        // scope. The join also makes the write to listo visible here.
        hilo.join();
        QVERIFY(listo);
        const QPixmap adelantado = iconoMaterial(nombre, color, px).pixmap(px, px);
        // Size and scale are compared before the contents, so a failure says which of the three
        // differs.
        QCOMPARE(adelantado.size(), propio.size());
        QCOMPARE(adelantado.devicePixelRatio(), propio.devicePixelRatio());
        QCOMPARE(adelantado.toImage(), propio.toImage());
    }

    void elProveedorDelEscritorioLeeLaPlataformaNoLaNuestra() {
        {
            // The inner scope destroys this applier before the real provider is created. The dark
            // palette it set remains in the application, which is what could mislead a provider
            // that read the palette.
            auto [sistema, aplicador] = aplicadorConSistema(false);
            aplicador->aplicar(ModoTema::dark);
        }
        // La plataforma de pruebas es clara; la paleta del programa ahora es oscura.
        ProveedorTemaSistemaEscritorio proveedor;
        QVERIFY(!proveedor.oscuro());
        QCOMPARE(qApp->palette().color(QPalette::Window), argb(0xFF000000));
        QCOMPARE(AppTheme::actual().oscuro, true);

        // Con ventanas abiertas, lo que reparte Qt tras la paleta propia no dispara nuevas
        // lecturas (cada lectura cambia la paleta un instante: sería un ciclo sin fin).
        QWidget ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        AplicadorTema aplicador;
        // Created after the applier, so whatever its construction does to the palette is not
        // counted; just what follows from apply should be.
        ContadorEventos cambiosPaleta(QEvent::ApplicationPaletteChange);
        QVERIFY(!aplicador.proveedor().oscuro());
        aplicador.aplicar(ModoTema::system);
        // Lets deferred work run. A reading that set off another reading would show up in this
        // time as more than one palette change.
        QTest::qWait(50);
        QCOMPARE(cambiosPaleta.vistos, 1);
        QCOMPARE(ventana.palette().window().color(), argb(0xFFEDF2F7));
    }

    void elProveedorDelEscritorioVigilaLosCambiosDelSistema() {
        // Declared before the provider because its reading function captures both by reference:
        // they have to outlive it.
        bool sistemaOscuro = false;
        int lecturas = 0;
        ProveedorTemaSistemaEscritorio proveedor([&] {
            ++lecturas;
            return sistemaOscuro;
        });
        QSignalSpy cambios(&proveedor, &ProveedorTemaSistema::cambio);
        // The constructor takes the first reading by itself; the counts that follow start from 1.
        QCOMPARE(lecturas, 1);

        // Los cambios que hace el propio programa no cuentan, tampoco las copias que Qt
        // reparte después a las ventanas abiertas.
        QWidget a, b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        auto [sistema, aplicador] = aplicadorConSistema(false);
        // Two real changes of the palette made by the program itself. After 20 ms of events the
        // count must still be 1, so the provider has to tell its own echoes from those of the
        // platform.
        aplicador->aplicar(ModoTema::dark);
        aplicador->aplicar(ModoTema::light);
        QTest::qWait(20);
        QCOMPARE(lecturas, 1);

        // Un cambio de tema de la plataforma llega a muchas ventanas: se lee una vez.
        sistemaOscuro = true;
        // sendEvent delivers at once and does not take ownership, so one event on the stack can be
        // sent to both windows.
        QEvent tema(QEvent::ThemeChange);
        QCoreApplication::sendEvent(&a, &tema);
        QCoreApplication::sendEvent(&b, &tema);
        // Still 1 right after both deliveries: the provider does not read inside the event but
        // leaves it for the event loop, and that is how two notices turn into one reading.
        QCOMPARE(lecturas, 1);
        // Runs the event loop until the signal arrives. The total of 2 readings that follows
        // confirms that the two notices were joined.
        QTRY_COMPARE(cambios.count(), 1);
        QCOMPARE(lecturas, 2);
        QVERIFY(proveedor.oscuro());

        // Otro aviso sin cambio real no emite nada.
        QEvent paleta(QEvent::ApplicationPaletteChange);
        // Sent straight to the application and not to a window, the other way a notice can come
        // in.
        QCoreApplication::sendEvent(qApp, &paleta);
        QTRY_COMPARE(lecturas, 3);
        // Waiting again after the third reading shows that it brought no more with it. The signal
        // count stays at 1 because the answer was dark before and still is.
        QTest::qWait(20);
        QCOMPARE(lecturas, 3);
        QCOMPARE(cambios.count(), 1);
    }
};

NUVRA_PRUEBA(PruebaTema)
#include "prueba_tema.moc"

/*
 * Builds real page frames and small controls, resizes them, clicks or types, and checks the texts,
 * sizes and states that result. A typical test sets up its widget, lets the event loop settle
 * where layout or painting is involved, and finds the inner parts by objectName, so those names
 * are part of what is being checked. Rules that are plain functions are tested with tables: the
 * slot ending in `_data` fills the rows and the slot with the same name reads them. The banner,
 * the bar navigation, the clipboard, the clock and the application stylesheet are shared by the
 * whole process, so a test that changes one of them affects what runs after it.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_barra_paginacion.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_counter_field.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_fila.h"
#include "core/ui/boton_texto_cortado.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "core/ui/saludo_segun_hora.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/texto_copiable.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/texto_resaltado_busqueda.h"
#include "ventana_prueba.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;

using Lineas = AppTextfieldRedondeado::Lineas;
// QTest keeps the cells of a data table through their metatype, and the tables of lineasDelCampo
// carry optionals to tell "no value" apart from a number.
Q_DECLARE_METATYPE(std::optional<int>)

// Cuenta las pintadas de los objetos que vigila.
class ContadorPintadas : public QObject {
public:
    // The test puts it back to zero after the first paints, so in the end it holds the paints of
    // the measured stretch alone.
    int veces = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) ++veces;
        // Returning false lets the event go on to its widget; returning true would swallow the
        // paint that is being counted.
        return false;
    }
};

// QTest runs these slots with init() before and cleanup() after each test, and again for each row
// when there is a table.
class PruebaMarcosYControles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }
    // This also runs when a check fails and leaves the test early. The navigation set in
    // laBarraPoneInicioOVolver holds lambdas with references to locals of that test, so leaving it
    // in place would let a later bar read variables that no longer exist.
    void cleanup() {
        AppBanner::cerrarActual();
        AppTituloAppbar::ponerNavegacion(std::nullopt);
    }

    void limitesDeAncho() {
        // The limits are checked at their exact value and just under it: 980 is already desktop
        // and 979.9 is not, 768 is wide and 767.5 is not.
        QVERIFY(AppBreakpoints::esEscritorio(980));
        QVERIFY(!AppBreakpoints::esEscritorio(979.9));
        QVERIFY(AppBreakpoints::esAncho(768));
        QVERIFY(!AppBreakpoints::esAncho(767.5));
        // At 1199 the maximum equals the window width; at 1199.5 it is already 1240, the same
        // value that a window of 3000 gets.
        QCOMPARE(AppBreakpoints::anchoContenidoMaximo(1199), 1199.0);
        QCOMPARE(AppBreakpoints::anchoContenidoMaximo(1199.5), 1240.0);
        QCOMPARE(AppBreakpoints::anchoContenidoMaximo(3000), 1240.0);
        // The width weighs more than the second argument: with true, 979.9 is still angosto; with
        // false, 980 gives escritorio and not escritorioConPanel.
        QCOMPARE(AppResponsivePageBody::acomodoPara(979.9, true), AppResponsivePageBody::Acomodo::angosto);
        QCOMPARE(AppResponsivePageBody::acomodoPara(980, false), AppResponsivePageBody::Acomodo::escritorio);
    }

    void cuerpoDePaginaSegunLaVentana() {
        auto* contenido = new QWidget;
        contenido->setObjectName(QStringLiteral("formulario"));
        AppResponsivePageBody cuerpo(QStringLiteral("Impresoras"), QStringLiteral("Elige dónde se imprime."),
                                     contenido);
        // One pixel under the desktop limit the panel exists but stays hidden, and the content
        // takes the full 979.
        cuerpo.resize(979, 600);
        cuerpo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuerpo));
        QCOMPARE(cuerpo.acomodo(), AppResponsivePageBody::Acomodo::angosto);
        QVERIFY(!cuerpo.findChild<PanelExplicativo*>()->isVisible());
        QCOMPARE(contenido->width(), 979);

        cuerpo.resize(980, 600);
        QTRY_COMPARE(cuerpo.acomodo(), AppResponsivePageBody::Acomodo::escritorioConPanel);
        QVERIFY(cuerpo.findChild<PanelExplicativo*>()->isVisible());
        QCOMPARE(cuerpo.findChild<TextoLineas*>(QStringLiteral("tituloPanel"))->texto(),
                 QStringLiteral("Impresoras"));
        // At 980 each half gets 490 and the content is left with 490 - 48 = 442. The check retries
        // because the layout settles in the event loop, after resize() has returned.
        QTRY_COMPARE(contenido->width(), 490 - 48);

        // En una ventana muy ancha el contenido se queda en su máximo, centrado.
        cuerpo.resize(3000, 600);
        // Half of 3000 is 1500, more than the 920 the content accepts. The spare 580 is split
        // between both sides, so its left edge falls at 290.
        QTRY_COMPARE(contenido->width(), 920);
        QCOMPARE(contenido->geometry().left(), (1500 - 920) / 2);
    }

    // Ya pintado, el panel de la página no se vuelve a pintar solo: pintar no pide otro
    // repintado (la ventana quieta no gasta procesador), y su texto lleva el color del tema.
    void panelPintadoQuedaQuieto() {
        AppResponsivePageBody cuerpo(QStringLiteral("Impresoras"), QStringLiteral("Elige dónde se imprime."),
                                     new QWidget);
        cuerpo.resize(1280, 600);
        cuerpo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuerpo));
        auto* panel = cuerpo.findChild<PanelExplicativo*>();
        QVERIFY(panel && panel->isVisible());
        ContadorPintadas pintadas;
        panel->installEventFilter(&pintadas);
        // The texts are widgets of their own and get their own paint events, so a filter on the
        // panel alone would miss a text that keeps repainting.
        for (auto* t : panel->findChildren<TextoLineas*>())
            t->installEventFilter(&pintadas);
        // These rounds let the paints left over from showing the window finish. The count goes
        // back to zero afterwards so that they are not mistaken for a repaint loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        pintadas.veces = 0;
        // A widget that called update() while painting would leave a new request on each round,
        // and the count would rise above zero. Twenty rounds give such a loop time to show.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(pintadas.veces, 0);
        QCOMPARE(panel->findChild<TextoLineas*>(QStringLiteral("subtituloPanel"))->colorTexto(),
                 AppTheme::actual().colores.onSurfaceVariant);
    }

    void menuDeModuloSegunLaVentana() {
        auto* entrada = new QPushButton(QStringLiteral("Departamentos"));
        entrada->setObjectName(QStringLiteral("departamentos"));
        AppModuloResponsiveScaffold menu({QStringLiteral("Artículos"),
                                          QStringLiteral("Catálogo"),
                                          QStringLiteral("Todo lo de tus artículos."),
                                          {entrada},
                                          {},
                                          nullptr});
        menu.resize(1280, 700);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(menu.escritorio());
        QVERIFY(entrada->isVisible());
        // On the desktop the entry sits inside the card, and the card stops at 620 or less
        // although the window measures 1280.
        QVERIFY(menu.findChild<QWidget*>(QStringLiteral("tarjetaModulo"))->isAncestorOf(entrada));
        QVERIFY(menu.findChild<QWidget*>(QStringLiteral("tarjetaModulo"))->width() <= 620);
        menu.resize(600, 700);
        // Going narrow takes the same button out of the card. It is moved and not created again,
        // so the pointer the test holds must still be valid and visible.
        QTRY_VERIFY(!menu.escritorio());
        QVERIFY(entrada->isVisible());
        QVERIFY(!menu.findChild<QWidget*>(QStringLiteral("tarjetaModulo"))->isAncestorOf(entrada));
        QVERIFY(menu.findChild<TextoLineas*>(QStringLiteral("descripcionModulo"))->isVisible());
    }

    // Home is offered when four things hold together: the bar may put its own button, there is a
    // navigator, there is nothing to go back to, and the route is not a starting one. The first
    // row meets them all and each of the others breaks one.
    void botonDeInicio_data() {
        QTest::addColumn<bool>("propio");
        QTest::addColumn<bool>("navegador");
        QTest::addColumn<bool>("puedeVolver");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("ofrece");
        QTest::newRow("primera ruta con consulta") << true << true << false << "/clientes?id=4" << true;
        QTest::newRow("raíz") << true << true << false << "/" << false;
        // Outer spaces and the query do not count when the route is recognised: "
        // /menu-principal-ventas?x=1" is still the sales menu and gets no button. A route made of
        // spaces is treated as empty.
        QTest::newRow("menú de ventas con consulta")
            << true << true << false << " /menu-principal-ventas?x=1" << false;
        QTest::newRow("arranque") << true << true << false << "/arranque" << false;
        QTest::newRow("login") << true << true << false << "/auth-usuarios" << false;
        QTest::newRow("vacía") << true << true << false << "  " << false;
        QTest::newRow("se puede volver") << true << true << true << "/clientes" << false;
        QTest::newRow("sin navegador") << true << false << false << "/clientes" << false;
        QTest::newRow("sin botón propio") << false << true << false << "/clientes" << false;
    }
    void botonDeInicio() {
        QFETCH(bool, propio);
        QFETCH(bool, navegador);
        QFETCH(bool, puedeVolver);
        QFETCH(QString, ruta);
        QFETCH(bool, ofrece);
        QCOMPARE(AppTituloAppbar::ofreceBotonInicio(propio, navegador, puedeVolver, ruta), ofrece);
    }

    void laBarraPoneInicioOVolver() {
        bool puedeVolver = false;
        int inicios = 0;
        int vueltas = 0;
        // The navigation is handed over as functions, not values. The lambda reads puedeVolver by
        // reference, so changing the variable is enough for the next bar to be built differently.
        AppTituloAppbar::ponerNavegacion(EnlaceNavegacionBarra{[&] { return puedeVolver; },
                                                               [] { return QStringLiteral("/clientes?q=1"); },
                                                               [&] { ++vueltas; }, [&] { ++inicios; }});
        AppTituloAppbar primera(QStringLiteral("Clientes"));
        QCOMPARE(primera.height(), 44);
        auto* inicio = primera.findChild<QToolButton*>(QStringLiteral("inicio"));
        QVERIFY(inicio);
        QCOMPARE(inicio->toolTip(), QStringLiteral("Inicio"));
        inicio->click();
        QCOMPARE(inicios, 1);

        puedeVolver = true;
        // Now that there is somewhere to go back to, the new bar carries volver in the place of
        // inicio, and its click must reach the third function and not the fourth.
        AppTituloAppbar siguiente(QStringLiteral("Detalle"));
        QVERIFY(!siguiente.findChild<QToolButton*>(QStringLiteral("inicio")));
        siguiente.findChild<QToolButton*>(QStringLiteral("volver"))->click();
        QCOMPARE(vueltas, 1);

        // puedeVolver is still true at this point, so the missing button is due to the option
        // alone.
        AppTituloAppbar::Opciones sinPropio;
        sinPropio.botonInicialPropio = false;
        AppTituloAppbar sola(QStringLiteral("Sola"), sinPropio);
        QVERIFY(!sola.findChild<QToolButton*>(QStringLiteral("volver")));
    }

    void paginacion() {
        // An extra text made of spaces counts as none: the result is "3/7", without a loose
        // separator at the end.
        QCOMPARE(AppBarraPaginacion::textoCentral(3, 7, QStringLiteral("  ")), QStringLiteral("3/7"));
        QCOMPARE(AppBarraPaginacion::textoCentral(3, 7, QStringLiteral("120 registros")),
                 QStringLiteral("3/7 · 120 registros"));
        int siguientes = 0;
        QList<int> tamanos;
        AppBarraPaginacion::Datos datos;
        datos.pagina = 1;
        datos.paginas = 4;
        datos.puedeSiguiente = true;
        datos.alSiguiente = [&] { ++siguientes; };
        datos.tamanos = {20, 40, 60, 100};
        datos.tamano = 40;
        datos.alCambiarTamano = [&](int t) { tamanos << t; };
        AppBarraPaginacion barra(datos);
        barra.show();
        // The data turns on puedeSiguiente and says nothing about going back, so on page 1 the
        // anterior button must come out disabled.
        QVERIFY(!barra.findChild<QToolButton*>(QStringLiteral("anterior"))->isEnabled());
        QTest::mouseClick(barra.findChild<QToolButton*>(QStringLiteral("siguiente")), Qt::LeftButton);
        QCOMPARE(siguientes, 1);
        auto* combo = barra.findChild<QComboBox*>(QStringLiteral("tamanoPagina"));
        QCOMPARE(combo->currentText(), QStringLiteral("40"));
        QCOMPARE(combo->toolTip(), QStringLiteral("Registros por página"));
        // The key moves from 40 to the next size, 60. As the list ends with 60 and nothing else,
        // choosing the initial 40 did not call alCambiarTamano.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(tamanos, QList<int>{60});
    }

    void accionPrincipalSegunElAncho() {
        int corridas = 0;
        QWidget ventana;
        auto* accion = new AppBarAccionPrincipal(
            QStringLiteral("add"), QStringLiteral("Nuevo cliente"), [&] { ++corridas; },
            QStringLiteral("nuevoCliente"), 520, &ventana);
        // The limit of 520 is compared with the width of the widget that holds the action. At 519
        // there is just the icon, with the label moved to its tooltip; at 520 the label is already
        // shown.
        ventana.resize(519, 100);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(!accion->muestraEtiqueta());
        QVERIFY(accion->botonIcono()->isVisible());
        QCOMPARE(accion->botonIcono()->toolTip(), QStringLiteral("Nuevo cliente"));
        accion->botonIcono()->click();
        ventana.resize(520, 100);
        QTRY_VERIFY(accion->muestraEtiqueta());
        QVERIFY(accion->botonConEtiqueta()->isVisible());
        QCOMPARE(accion->botonConEtiqueta()->text(), QStringLiteral("Nuevo cliente"));
        accion->botonConEtiqueta()->click();
        // One click on the icon and one on the labelled button add up to 2, so both forms run the
        // same function, once per click.
        QCOMPARE(corridas, 2);
    }

    void botonDeOcultosSigueAlObservable() {
        QProperty<bool> mostrando{false};
        AppBotonMostrarOcultos boton(
            mostrando, [&](bool v) { mostrando = v; }, true, true);
        QCOMPARE(boton.toolTip(), QStringLiteral("Mostrar ocultas"));
        // The click runs the lambda and the lambda writes the property. The test tells the button
        // nothing more, yet the tooltip has already changed on the next check, with no turn of the
        // event loop in between.
        boton.click();
        QVERIFY(mostrando.value());
        QCOMPARE(boton.toolTip(), QStringLiteral("Ocultar ocultas"));
        QCOMPARE(AppBotonMostrarOcultos::tooltipPara(false, false), QStringLiteral("Mostrar ocultos"));
    }

    void lineasDelCampo_data() {
        QTest::addColumn<bool>("expandible");
        QTest::addColumn<std::optional<int>>("minimo");
        QTest::addColumn<std::optional<int>>("maximo");
        QTest::addColumn<bool>("multilinea");
        QTest::addColumn<std::optional<int>>("minimoEsperado");
        QTest::addColumn<std::optional<int>>("maximoEsperado");
        // On the way in, an empty optional means that no number was asked for; on the way out,
        // that there is no bound on that side.
        const std::optional<int> nada;
        QTest::newRow("de una línea")
            << false << nada << std::optional<int>(1) << false << nada << std::optional<int>(1);
        // A maximum above one makes the field multiline, and without a minimum it starts at 2:
        // asking for 3 gives the range from 2 to 3.
        QTest::newRow("máximo 3") << false << nada << std::optional<int>(3) << true << std::optional<int>(2)
                                  << std::optional<int>(3);
        // A maximum smaller than the minimum is dropped instead of cutting the minimum: 4 and 1
        // give a field of at least 4 lines with no upper bound.
        QTest::newRow("mínimo 4 y máximo 1") << false << std::optional<int>(4) << std::optional<int>(1)
                                             << true << std::optional<int>(4) << nada;
        // Both expandable rows lose their maximum, whether 1 or 5. The minimum is 1 when none is
        // given, and a given one, such as 3, is kept.
        QTest::newRow("expandible") << true << nada << std::optional<int>(1) << true << std::optional<int>(1)
                                    << nada;
        QTest::newRow("expandible con mínimo") << true << std::optional<int>(3) << std::optional<int>(5)
                                               << true << std::optional<int>(3) << nada;
    }
    void lineasDelCampo() {
        QFETCH(bool, expandible);
        QFETCH(std::optional<int>, minimo);
        QFETCH(std::optional<int>, maximo);
        QFETCH(bool, multilinea);
        QFETCH(std::optional<int>, minimoEsperado);
        QFETCH(std::optional<int>, maximoEsperado);
        const auto l = AppTextfieldRedondeado::lineasPara(expandible, minimo, maximo);
        QCOMPARE(l.multilinea, multilinea);
        QCOMPARE(l.minimo, minimoEsperado);
        QCOMPARE(l.maximo, maximoEsperado);
    }

    void campoEstandar() {
        QStringList enviados;
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("rfc");
        op.etiqueta = QStringLiteral("RFC");
        // The hint is compared with the label without its outer spaces, so " RFC " counts as a
        // repeat of "RFC" and is held back.
        op.pista = QStringLiteral(" RFC ");
        op.filtro = new MayusculasTextInputFormatter;
        op.alEnviar = [&](const QString& t) { enviados << t; };
        AppTextfieldRedondeado campo(op);
        campo.show();
        auto* linea = campo.findChild<QLineEdit*>(QStringLiteral("rfc"));
        QVERIFY(linea);
        QCOMPARE(campo.findChild<QLabel*>(QStringLiteral("rfcEtiqueta"))->text(), QStringLiteral("RFC"));
        // La pista que repite la etiqueta no se muestra; una distinta sí.
        QCOMPARE(linea->placeholderText(), QString());
        // Changing the label makes the field decide again about the hint. It no longer repeats the
        // label, so it appears, with its own spaces untouched.
        campo.setEtiqueta(QStringLiteral("RFC del cliente"));
        QCOMPARE(linea->placeholderText(), QStringLiteral(" RFC "));
        // The filter works on the text as it is typed, so what alEnviar receives on Return is
        // already in capitals.
        QTest::keyClicks(linea, QStringLiteral("xaxx010101000"));
        QCOMPARE(linea->text(), QStringLiteral("XAXX010101000"));
        QTest::keyClick(linea, Qt::Key_Return);
        QCOMPARE(enviados, QStringList{QStringLiteral("XAXX010101000")});
        // The error leaves two marks: the "error" property on the line, which a stylesheet can
        // select by, and the message in the help label.
        campo.setError(QStringLiteral("RFC inválido"));
        QCOMPARE(linea->property("error").toBool(), true);
        QCOMPARE(campo.findChild<QLabel*>(QStringLiteral("rfcAyuda"))->text(),
                 QStringLiteral("RFC inválido"));

        AppTextfieldRedondeado::Opciones multi;
        multi.nombre = QStringLiteral("notas");
        // With a maximum of 3 the field is multiline, so the child that carries its name is a
        // QPlainTextEdit and not a QLineEdit.
        multi.lineasMaximas = 3;
        auto* escanear = new QToolButton;
        multi.controlFinal = escanear;
        AppTextfieldRedondeado notas(multi);
        notas.show();
        auto* area = notas.findChild<QPlainTextEdit*>(QStringLiteral("notas"));
        QVERIFY(area);
        // En varios renglones el control también se ve, a la derecha del área, y es del campo.
        QCOMPARE(escanear->parentWidget(), &notas);
        QVERIFY(escanear->isVisible());
        QVERIFY(escanear->geometry().left() >= area->geometry().right());
        QTest::keyClicks(area, QStringLiteral("uno"));
        // Here Return breaks the line, unlike in the single-line field above, where it sends the
        // text.
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClicks(area, QStringLiteral("dos"));
        QCOMPARE(notas.texto(), QStringLiteral("uno\ndos"));

        AppTextfieldRedondeado::Opciones oculto;
        oculto.nombre = QStringLiteral("clave");
        oculto.oculto = true;
        AppTextfieldRedondeado clave(oculto);
        QCOMPARE(clave.lineaEdicion()->echoMode(), QLineEdit::Password);
    }

    // Con la hoja de estilo del programa, un renglón tocable de dos líneas en una lista no
    // se achica al alto de un botón: sus textos se ven completos, también al cortar línea.
    void botonFilaMideSuDistribucion() {
        // The stylesheet is set on the whole application, so the row is measured under the same
        // button rules as in the program. The empty one at the end removes it.
        qApp->setStyleSheet(AppTheme::light().hojaEstilo());
        QWidget lista;
        auto* columna = new QVBoxLayout(&lista);
        auto* fila = new BotonFila;
        fila->setProperty("tipo", QStringLiteral("texto"));
        auto* textos = new QVBoxLayout(fila);
        auto* titulo = new QLabel(QStringLiteral("Cobrar ya"));
        auto* subtitulo = new QLabel(QStringLiteral("Agrega el renglón de hoy a la cinta del cliente con su fecha"));
        subtitulo->setWordWrap(true);
        textos->addWidget(titulo);
        textos->addWidget(subtitulo);
        columna->addWidget(fila);
        columna->addStretch(1);
        // At 160 the subtitle has to take more lines than at 600, and the row must grow with it.
        // Its width goes into the failure message to tell which round broke.
        for (int ancho : {600, 160}) {
            lista.resize(ancho, 400);
            lista.show();
            QCoreApplication::processEvents();
            // bottom() is the last pixel row inside the label, so it must be strictly less than
            // the height of the row for the label to end within it.
            QVERIFY2(subtitulo->geometry().bottom() < fila->height(), qPrintable(QString::number(ancho)));
            QVERIFY(subtitulo->height() >= subtitulo->heightForWidth(subtitulo->width()));
            QVERIFY(titulo->height() >= titulo->sizeHint().height());
        }
        qApp->setStyleSheet({});
    }

    // Entero si cabe; si no, cortado con "…" dentro de su ancho; entero otra vez al volver a
    // caber. El tooltip lleva siempre el texto entero como texto (no marcado) y un "&" del dato no
    // se vuelve atajo.
    void botonQueCortaSuTexto() {
        qApp->setStyleSheet(AppTheme::light().hojaEstilo());
        const QString texto =
            QStringLiteral(u"Crear proveedor \"Hernández & Hijos <b>Distribuidora</b> del Bajío\"");
        QWidget tarjeta;
        auto* columna = new QVBoxLayout(&tarjeta);
        auto* b = new BotonTextoCortado(texto);
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setIcon(iconoMaterial(QStringLiteral("person_add"), Qt::black, 18));
        columna->addWidget(b, 0, Qt::AlignLeft);
        columna->addStretch(1);
        tarjeta.show();
        // Measured after show(), when the stylesheet has already been applied to the button.
        // `alrededor` is what the button needs besides its text, such as the icon and the padding,
        // and it is added below to the text actually seen.
        const int entero = b->sizeHint().width();
        const int alrededor = entero - b->fontMetrics().horizontalAdvance(texto);
        // The 60 extra pixels leave room for the margins of the card. The widths go down and then
        // return to the first one, which shows that a cut text is made whole again and not cut
        // from what was left.
        for (int ancho : {entero + 60, entero / 2, 120, entero + 60}) {
            tarjeta.resize(ancho, 200);
            QCoreApplication::processEvents();
            const QString sale = QStringLiteral("ancho %1, texto %2").arg(ancho).arg(b->text());
            QString visto = b->text();
            // A single "&" in a button marks a shortcut, so a literal one is written "&&". Undoing
            // it turns "Hernández && Hijos" back into "Hernández & Hijos", which is what is seen
            // and what must be measured.
            visto.replace(QStringLiteral("&&"), QStringLiteral("&"));
            QVERIFY2(b->width() <= ancho, qPrintable(sale));
            // What is seen plus its surroundings must fit in the button; the extra pixel allows
            // for rounding in the measurements.
            QVERIFY2(b->fontMetrics().horizontalAdvance(visto) + alrededor <= b->width() + 1,
                     qPrintable(sale));
            QCOMPARE(visto == texto, ancho > entero);
            // Asking for more than four characters demands that at least four of the text remain
            // before the "…", since a lone "…" would also pass the width check.
            if (visto != texto) QVERIFY2(visto.endsWith(u'…') && visto.size() > 4, qPrintable(sale));
            // The size hint stays that of the whole text even while it is cut. If it shrank with
            // the cut, the layout would have no reason to give the room back.
            QCOMPARE(b->sizeHint().width(), entero);
            QCOMPARE(b->toolTip(), Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal));
        }
        qApp->setStyleSheet({});
    }

    void botonOcupadoNoAceptaClics() {
        int clics = 0;
        AppButtonPrimary boton(
            QStringLiteral("Guardar"), [&] { ++clics; }, QStringLiteral("guardar"), true);
        boton.resize(200, 44);
        boton.show();
        // Sent as a mouse event, the click goes the same way as one by the user, and while the
        // button is busy it must not reach the function.
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(clics, 0);
        // While busy the text is taken away and the indicator is shown. setOcupado(false) is not
        // given the text again, so the button has to remember it.
        QVERIFY(boton.text().isEmpty());
        QVERIFY(boton.findChild<QWidget*>(QStringLiteral("indicadorOcupado"))->isVisible());
        boton.setOcupado(false);
        QCOMPARE(boton.text(), QStringLiteral("Guardar"));
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(clics, 1);
    }

    void contador() {
        int menos = 0;
        // The function for increasing is left empty, and the aumentar button is created with its
        // tooltip all the same.
        AppCounterField contador(2.5, [&] { ++menos; }, {});
        QCOMPARE(contador.textoValor(), QStringLiteral("2.5"));
        contador.findChild<QToolButton*>(QStringLiteral("disminuir"))->click();
        QCOMPARE(menos, 1);
        QCOMPARE(contador.findChild<QToolButton*>(QStringLiteral("aumentar"))->toolTip(),
                 QStringLiteral("Aumentar"));
    }

    void horas() {
        QCOMPARE(formatearHoraHhMm(QTime(7, 5)), QStringLiteral("07:05"));
        // Hour 0 is written as 12 on the twelve-hour clock. 13:30 becomes 1:30 without a leading
        // zero, while formatearHoraHhMm does pad 7:05 to 07:05.
        QCOMPARE(formatearHoraAmPm(QTime(0, 5)), QStringLiteral("12:05 a. m."));
        QCOMPARE(formatearHoraAmPm(QTime(13, 30)), QStringLiteral("1:30 p. m."));
    }

    void saludoPorHora_data() {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("saludo");
        // The rows stand on both sides of each change of greeting, 5:59 and 6:00, 11:59 and 12:00,
        // 18:59 and 19:00, so moving a limit by one minute makes a row fail.
        QTest::newRow("5:59") << QTime(5, 59) << "Ana"
                              << "¡Buenas madrugadas, Ana!";
        QTest::newRow("6:00") << QTime(6, 0) << " Ana "
                              << "¡Buenos días, Ana!";
        QTest::newRow("11:59") << QTime(11, 59) << "Ana"
                               << "¡Buenos días, Ana!";
        QTest::newRow("12:00") << QTime(12, 0) << "Ana"
                               << "¡Buenas tardes, Ana!";
        QTest::newRow("18:59") << QTime(18, 59) << "Ana"
                               << "¡Buenas tardes, Ana!";
        QTest::newRow("19:00") << QTime(19, 0) << "Ana"
                               << "¡Buenas noches, Ana!";
        // A name made of spaces counts as missing and is replaced by "Usuario"; a name with spaces
        // around it, as in the 6:00 row, is just trimmed.
        QTest::newRow("sin nombre") << QTime(19, 0) << "  "
                                    << "¡Buenas noches, Usuario!";
    }
    void saludoPorHora() {
        QFETCH(QTime, hora);
        QFETCH(QString, nombre);
        QFETCH(QString, saludo);
        // saludoSegunHora receives the name alone and takes the hour from the clock, so the false
        // clock has to be in place before the call.
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 12, 15), hora));
        QCOMPARE(saludoSegunHora(nombre), saludo);
    }

    void resaltadoDeBusqueda() {
        const QString nombre = QStringLiteral("Mariana Anaya");
        // The search is trimmed and ignores case. Each span holds start and length over the
        // original text: in "Mariana Anaya" the first match starts at 4 and the second, with its
        // capital, at 8.
        QCOMPARE(tramosResaltados(QStringLiteral(" ana "), nombre), (QList<TramoResaltado>{{4, 3}, {8, 3}}));
        QCOMPARE(nombre.mid(4, 3), QStringLiteral("ana"));
        QCOMPARE(nombre.mid(8, 3), QStringLiteral("Ana"));
        QVERIFY(tramosResaltados(QStringLiteral("  "), nombre).isEmpty());
        // Sin encimarse: «aa» en «aaaa» aparece dos veces, no tres.
        QCOMPARE(tramosResaltados(QStringLiteral("aa"), QStringLiteral("aaaa")).size(), 2);
        // It is created without a parent, so the unique_ptr is what deletes it.
        std::unique_ptr<TextoLineas> vista(
            textoResaltadoBusqueda(QStringLiteral("ana"), nullptr, {}, {}, 2, nombre));
        QCOMPARE(vista->formatos().size(), 2);
        QCOMPARE(vista->formatos().first().format.fontWeight(), 800);
        QCOMPARE(vista->lineasMaximas(), 2);
    }

    void copiarEnBlancoNoHaceNada() {
        auto ventana = abrirVentanaPrueba();
        // A known text is put in first so that an unwanted write would be noticed. With nothing to
        // copy there is no banner either.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        copiarValorAlPortapapeles(QStringLiteral("RFC"), QStringLiteral("   "));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        QCOMPARE(AppBanner::actual(), nullptr);
        // The value is copied without its outer spaces, and the title of the banner names the
        // field and not the value.
        copiarValorAlPortapapeles(QStringLiteral("RFC"), QStringLiteral(" XAXX010101000 "));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("XAXX010101000"));
        QVERIFY(AppBanner::actual());
        QCOMPARE(AppBanner::actual()->nombreTipo(), QStringLiteral("exito"));
        QVERIFY(AppBanner::actual()->arriba());
        QCOMPARE(AppBanner::actual()->findChild<TextoLineas*>(QStringLiteral("tituloBanner"))->texto(),
                 QStringLiteral("RFC copiado"));
    }

    void textoLineasCortaConPuntosSuspensivos() {
        TextoLineas t(QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce"));
        t.setLineasMaximas(2);
        // The height is asked for with the limit of two already set, so the widget has the room
        // that two lines need at a width of 80.
        t.resize(80, t.heightForWidth(80));
        QCOMPARE(t.lineasVisibles(), 2);
        QVERIFY(t.recortado());
        // Zero means no limit. The widget keeps its small size, so the lines are counted from the
        // text and the width, not from the height that is available.
        t.setLineasMaximas(0);
        QVERIFY(!t.recortado());
        QVERIFY(t.lineasVisibles() > 2);
    }

    // El alto guardado de un ancho sigue al texto, a la letra y al alto de línea.
    void textoLineasAltoSigueAlTextoYALaLetra() {
        QFont letra(QStringLiteral("DejaVu Sans"));
        letra.setPixelSize(12);
        TextoLineas t(QStringLiteral("uno dos"));
        t.setFont(letra);
        const int unRenglon = t.heightForWidth(120);
        QVERIFY(unRenglon > 0);
        // Asking again with nothing changed must give the same height, whether it is worked out
        // anew or taken from the stored one.
        QCOMPARE(t.heightForWidth(120), unRenglon);
        // The width is still 120, so a height stored by width alone would return that of the short
        // text.
        t.setTexto(QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce"));
        const int varios = t.heightForWidth(120);
        QVERIFY(varios >= 3 * unRenglon);
        letra.setPixelSize(24);
        t.setFont(letra);
        QVERIFY(t.heightForWidth(120) > varios);
        // It goes through another font before returning to 12 pixels. With the same text, font and
        // width the height must be `varios` again, without a trace of the ones in between.
        t.setFont(QFont(letra.family()));
        letra.setPixelSize(12);
        t.setFont(letra);
        QCOMPARE(t.heightForWidth(120), varios);
        t.setAltoLinea(2);
        QVERIFY(t.heightForWidth(120) > varios);
        // Without text the height is 0, not that of one blank line.
        t.setTexto(QString());
        QCOMPARE(t.heightForWidth(120), 0);
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the output of moc has to be included here, after
// its definition.
NUVRA_PRUEBA(PruebaMarcosYControles)
#include "prueba_marcos_y_controles.moc"

/*
 * Drives the tag filters, the recent searches and the article preview panel, mostly with real
 * mouse clicks, around one ListarArticulosController that holds their shared state. A case changes
 * a field of the controller or clicks a widget inside a visible main window, then waits with
 * hastaQue until the other side follows. Applied and pending tags are two lists: the dialog works
 * on the pending one, and the applied one changes only when the user confirms. The side menu, in
 * contrast, changes the applied list at once.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/arbol_etiquetas_filtro_lista.h"
#include "modulos/articulos/listar_articulos/widgets/busquedas_recientes_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_movil.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_sidebar.h"
#include "modulos/articulos/listar_articulos/widgets/panel_vista_previa_articulo.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Group 5 has three tags, but only 51 and 52 carry an id. That is why choosing the whole group
// gives {51, 52} and its layout has two chips.
GrupoEtiqueta grupoColores() {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = 5;
    g.nombreGrupo = QStringLiteral("COLOR  de   carcasa");
    for (const auto& [id, nombre] : {std::pair{51, "rojo"}, std::pair{52, "azul"}}) {
        Etiqueta e;
        e.idEtiqueta = id;
        e.nombreEtiqueta = QString::fromUtf8(nombre);
        e.idGrupoEtiqueta = 5;
        g.etiquetas.append(e);
    }
    Etiqueta sinId;
    sinId.nombreEtiqueta = QStringLiteral("sin id");
    g.etiquetas.append(sinId);
    return g;
}

} // namespace

class PruebaFiltrosEtiquetas : public QObject, protected MontajeCliente {
    Q_OBJECT
private:
    ListarArticulosController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;

    // Searches every widget of the application by object name. The visibility test skips a dialog
    // that is closed but not yet destroyed, so null means that no dialog is on screen.
    QWidget* modal() const {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == u"appModalPantallaCompleta" && w->isVisible()) return w;
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        // The registry takes ownership and c_ only points to the controller it holds, so c_ must
        // not be used once cleanup() has run. The field is set before any widget is built.
        c_ = &Registro::instancia().poner(std::make_unique<ListarArticulosController>());
        c_->gruposEtiquetasFiltro = QList<GrupoEtiqueta>{grupoColores()};
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        // The window goes first because its child widgets work with the controller, and they
        // should not outlive the backend and services they depend on.
        ventana_.reset();
        desmontarBackend();
    }

    void nombreLegible() {
        QCOMPARE(EstilosSidebarEtiquetas::nombreLegible(QStringLiteral("  cÁMARA   de  SEGURIDAD ")),
                 QStringLiteral("Cámara De Seguridad"));
        // A name made only of spaces collapses to an empty string rather than to a single space.
        QCOMPARE(EstilosSidebarEtiquetas::nombreLegible(QStringLiteral("   ")), QString());
        // El chip de «Nueva» va primero y la etiqueta sin id no tiene chip.
        const auto b = BloqueGrupoEtiquetasFiltro::disponer(grupoColores(), 260, 16, false);
        QCOMPARE(b.chips.size(), 2);
        QVERIFY(b.chipAgregar.left() < b.chips.first().second.left());
    }

    void menuLateralAlternaUnGrupo() {
        auto* sidebar = new FiltrosEtiquetasSidebar(ventana_.get());
        ventana_->setCentralWidget(sidebar);
        QCOMPARE(sidebar->width(), 284);
        ArbolEtiquetasFiltroLista* arbol = sidebar->arbol();
        QVERIFY(hastaQue([&] { return arbol->model()->rowCount() > 0; }));
        // La única rama global muestra su categoría arriba, cerrada mientras nada esté elegido.
        QModelIndex grupo = arbol->indiceGrupo(5);
        QVERIFY(grupo.isValid());
        QVERIFY(!arbol->isExpanded(grupo.parent()));
        // The click goes to the viewport because an item view receives its mouse events there, and
        // visualRect() is given in viewport coordinates.
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualRect(grupo.parent()).center());
        QVERIFY(arbol->isExpanded(grupo.parent()));
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->rectCasilla(grupo).center());
        // One click on the group's box applies every tag that has an id, with no confirmation
        // step. The tag without an id adds nothing to the list.
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), (QList<qint64>{51, 52}));
        // Con lo elegido el árbol se rehace y su categoría queda abierta sola.
        QVERIFY(hastaQue([&] {
            const QModelIndex g = arbol->indiceGrupo(5);
            return g.isValid() && arbol->isExpanded(g.parent()) && arbol->config().seleccion.size() == 2;
        }));
        // Rebuilding the tree invalidates earlier model indexes, so the group is looked up again
        // before its chip is located. Clicking the chip of 52 then takes only that tag out of {51,
        // 52}.
        grupo = arbol->indiceGrupo(5);
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->rectChipEtiqueta(grupo, 52).center());
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), QList<qint64>{51});
    }

    void dialogoLimpiarHabilitaAplicar() {
        c_->etiquetasFiltroAplicadas = QList<qint64>{51};
        auto* boton = new BotonFiltrosEtiquetasMovil(ventana_.get());
        ventana_->setCentralWidget(boton);
        QVERIFY(hastaQue([&] { return boton->text() == u"Etiquetas (1)"; }));
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return modal() != nullptr; }));
        auto* aplicar = hijoVisible<QPushButton>(modal(), "aplicarFiltrosEtiquetas");
        QVERIFY(aplicar);
        // The dialog opens with pending equal to applied, both {51}, so there is nothing to apply.
        // Clearing leaves pending at {} against {51}, and that difference enables the button.
        QVERIFY(hastaQue([&] { return !aplicar->isEnabled(); }));
        QTest::mouseClick(hijoVisible<QPushButton>(modal(), "limpiarEtiquetasPendientes"), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return aplicar->isEnabled(); }));
        QTest::mouseClick(aplicar, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return modal() == nullptr; }));
        QVERIFY(c_->etiquetasFiltroAplicadas.value().isEmpty());
    }

    // Both ways of leaving the dialog run through the same body; the column holds the object name
    // of the button to press.
    void cerrarDialogoDescartaLoPendiente_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("la cruz") << "cerrar";
        QTest::newRow("Cancelar") << "cancelarFiltrosEtiquetas";
    }
    void cerrarDialogoDescartaLoPendiente() {
        QFETCH(QString, control);
        c_->etiquetasFiltroAplicadas = QList<qint64>{51};
        lanzar(FiltrosEtiquetasMovilDialog::mostrar(ventana_.get()), QStringLiteral("prueba"));
        QVERIFY(hastaQue([&] { return modal() != nullptr; }));
        // Two kinds of state are disturbed: the pending tags become {51, 52} and the chip search
        // gets a text. Closing has to restore the first to {51} and empty the second.
        c_->alternarEtiquetaFiltroPendiente(52);
        c_->busquedaChipsEtiquetas = QStringLiteral("azu");
        QVERIFY(c_->hayCambiosEtiquetasPendientes());
        QWidget* m = modal();
        QAbstractButton* b = nullptr;
        // Hidden buttons may share the name, so the loop keeps a visible one, which is the one a
        // user could press.
        for (QAbstractButton* x : m->findChildren<QAbstractButton*>(control))
            if (x->isVisible()) b = x;
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return modal() == nullptr; }));
        QCOMPARE(c_->etiquetasFiltroPendientes.value(), QList<qint64>{51});
        QCOMPARE(c_->etiquetasFiltroAplicadas.value(), QList<qint64>{51});
        QCOMPARE(c_->busquedaChipsEtiquetas.value(), QString());
    }

    void busquedasRecientesSeAplicanYSeOcultan() {
        buscar<BusquedaArticulosService>().busquedasRecientes = QStringList{"cable utp", "camara"};
        auto* fila = new BusquedasRecientesArticulos(ventana_.get());
        ventana_->setCentralWidget(fila);
        QVERIFY(hastaQue([&] { return fila->isVisible() && hijoVisible<QPushButton>(fila, "busquedaReciente1"); }));
        // The numbering in the object names starts at zero, so this is the second entry, "camara".
        // The click must fill both the active search and the text box, after which the row hides.
        QTest::mouseClick(hijoVisible<QPushButton>(fila, "busquedaReciente1"), Qt::LeftButton);
        QCOMPARE(c_->busqueda.value(), QStringLiteral("camara"));
        QCOMPARE(c_->textoBuscador.value(), QStringLiteral("camara"));
        QVERIFY(hastaQue([&] { return !fila->isVisible(); }));
    }

    void vistaPreviaDeUnServicio() {
        auto* panel = new PanelVistaPreviaArticulo(ventana_.get());
        ventana_->setCentralWidget(panel);
        QVERIFY(hastaQue([&] { return hijoVisible<QLabel>(panel, "textoSinArticuloVistaPrevia") != nullptr; }));
        QCOMPARE(hijoVisible<QLabel>(panel, "textoSinArticuloVistaPrevia")->text(), QStringLiteral(u"Selecciona un artículo"));
        ArticuloListaItem servicio;
        servicio.idArticulo = 9;
        servicio.nombre = QStringLiteral("Instalación de cámara");
        servicio.sku = QStringLiteral("SRV-1");
        servicio.esServicio = true;
        servicio.stock = 0;
        c_->articulos = QList<ArticuloListaItem>{servicio};
        // The selection is only an id; the panel takes the name, SKU and stock from the list entry
        // with that id. Because the entry is a service, its stock of 0 reads "Sin inventario".
        c_->idArticuloSeleccionado = 9;
        QVERIFY(hastaQue([&] { return hijoVisible<QLabel>(panel, "copiar-stock-vista-previa") != nullptr; }));
        QCOMPARE(hijoVisible<QLabel>(panel, "copiar-stock-vista-previa")->text(), QStringLiteral("Stock: Sin inventario"));
        // Sin clave del proveedor ni código de barras, sus líneas no están; la del SKU siempre.
        QVERIFY(hijoVisible<QLabel>(panel, "copiar-sku-vista-previa"));
        QVERIFY(!hijoVisible<QLabel>(panel, "copiar-codigo-barras-vista-previa"));
        // The height grows with the argument but not in proportion: 100 gives 140, more than the
        // argument itself, while 900 gives only 340.
        QCOMPARE(PanelDetalleArticuloTablet::altoCarrusel(100), 140);
        QCOMPARE(PanelDetalleArticuloTablet::altoCarrusel(300), 272);
        QCOMPARE(PanelDetalleArticuloTablet::altoCarrusel(900), 340);
    }
};

NUVRA_PRUEBA(PruebaFiltrosEtiquetas)
#include "prueba_filtros_etiquetas.moc"

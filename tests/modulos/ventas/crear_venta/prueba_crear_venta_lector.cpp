#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/vigia_foco.h"
#include "marco/reloj.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "montaje_editor.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

constexpr int kPausaLector = 3;
const QString kCodigoHdmi = QStringLiteral("7501000000036");
const QString kCodigoDesconocido = QStringLiteral("7509999999994");

Json articuloLector(qint64 id, const std::string& nombre, const std::string& sku, double precio) {
    return Json{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}, {"precioVenta", precio}};
}

QCoro::Task<bool> respuestaLector(bool v) {
    co_return v;
}

} // namespace

// El editor de ventas con un lector de teclado: lo escaneado con un diálogo abierto no lo
// confirma ni se pierde, y el buscador tiene el foco en cada camino que vuelve al editor.
class PruebaCrearVentaLector : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    CrearVentaPantalla* p_ = nullptr;
    QPushButton* barraAbajo_ = nullptr;

    void teclear(const QString& texto, int pausaMs) {
        QWindow* w = ventana_->windowHandle();
        reloj_->avanzarMs(1000);
        for (const QChar ch : texto) {
            reloj_->avanzarMs(pausaMs);
            QTest::keyClick(w, ch.toLatin1());
        }
        reloj_->avanzarMs(pausaMs);
        QTest::keyClick(w, Qt::Key_Return);
    }

    QLineEdit* buscador() const { return p_->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta")); }

    double cantidadDe(qint64 idArticulo) const {
        for (const auto& l : c_->lineas().value())
            if (l.idArticulo == idArticulo) return l.cantidad;
        return 0;
    }

    int postsRecibidos() const {
        int n = 0;
        for (const auto& p : backend_->peticiones())
            if (p.metodo == u"POST") ++n;
        return n;
    }

    // El diálogo de más arriba cuando tiene ese nombre (o contiene un widget con él).
    static bool dialogoArriba(const char* nombre) {
        DialogoKit* tope = DialogoKit::tope();
        const QString n = QString::fromLatin1(nombre);
        return tope && (tope->objectName() == n || tope->findChild<QWidget*>(n));
    }

private Q_SLOTS:
    void init() {
        montarBase();
        registrarServiciosEditor();
        servicio<ApiArticuloService>();
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        servicio<BusquedaArticulosService>();
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articuloLector(2, "Cable HDMI", "HDMI-2", 80),
                                         articuloLector(3, "Foco LED", "F-1", 25)}));
        backend_->responder("GET", "/kits", 200, Json::array());
        backend_->responderCon("GET", "/articulos/resolver-escaneo", [](const PeticionRecibida& p) {
            if (p.parametro(QStringLiteral("codigoEscaneado")) == kCodigoHdmi)
                return RespuestaFalsa::json(
                    200, Json{{"via", "barras"},
                              {"articulos", Json::array({articuloLector(2, "Cable HDMI", "HDMI-2", 80)})}});
            return RespuestaFalsa::json(200, Json{{"via", "ninguno"}, {"articulos", Json::array()}});
        });
        reloj_ = instalarRelojFalso();
        ventana_ = abrirVentanaPrueba(1100, 800);
        c_ = &crearEditor();
        QVERIFY(hastaQue([&] { return !c_->cargando.value() && c_->catalogo.value().size() == 2; }));
        c_->lineasService().asignarLineas({lineaEditor(3, QStringLiteral("Foco LED"), 25, 1)});
        // El editor con una barra abajo, como la del shell.
        auto* marco = new QWidget;
        auto* col = new QVBoxLayout(marco);
        p_ = new CrearVentaPantalla(true);
        col->addWidget(p_, 1);
        barraAbajo_ = new QPushButton(QStringLiteral("Crear"));
        barraAbajo_->setObjectName(QStringLiteral("barraAbajo"));
        col->addWidget(barraAbajo_);
        ventana_->setCentralWidget(marco);
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        QTRY_VERIFY(buscador() && buscador()->hasFocus());
    }
    void cleanup() {
        borrarDialogosPrueba();
        EnlacesArticulos::limpiar();
        AppBanner::cerrarActual();
        p_ = nullptr;
        c_ = nullptr;
        ventana_.reset();
        Reloj::reemplazar(nullptr);
        desmontarBackend();
    }

    // Una ráfaga del lector con la pregunta de cobro, la forma de pago, «Artículo no
    // encontrado» o la hoja del cliente abiertos: nada se confirma ni se registra, el código
    // no se pierde ni se pega a otro, y al cerrarse el diálogo llega al buscador y se agrega.
    void rafagaConUnDialogoAbierto_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("dialogo");
        QTest::newRow("VENTA DE CONTADO") << "cobro"
                                          << "confirmarTipoPagoVenta";
        QTest::newRow("Forma de pago") << "formaPago"
                                       << "formaPagoVentaCuerpo";
        QTest::newRow("Artículo no encontrado") << "noEncontrado"
                                                << "dialogoArticuloNoEncontrado";
        QTest::newRow("hoja del cliente") << "cliente"
                                          << "opcionesClienteVenta";
    }
    void rafagaConUnDialogoAbierto() {
        QFETCH(QString, caso);
        QFETCH(QString, dialogo);
        const QByteArray nombre = dialogo.toLatin1();
        if (caso == u"cobro" || caso == u"formaPago") {
            QTest::keyClick(ventana_->windowHandle(), Qt::Key_F2);
            QTRY_VERIFY(dialogoArriba("confirmarTipoPagoVenta"));
            if (caso == u"formaPago") {
                // El Enter de una persona confirma, como siempre.
                reloj_->avanzarMs(500);
                QTest::keyClick(ventana_->windowHandle(), Qt::Key_Return);
                QTRY_VERIFY(dialogoArriba(nombre.constData()));
            }
        } else if (caso == u"noEncontrado") {
            teclear(kCodigoDesconocido, kPausaLector);
            QTRY_VERIFY(dialogoArriba(nombre.constData()));
        } else {
            p_->findChild<QToolButton*>(QStringLiteral("opcionesCliente"))->click();
            QTRY_VERIFY(dialogoArriba(nombre.constData()));
        }
        DialogoKit* abierto = DialogoKit::tope();
        const int posts = postsRecibidos();
        teclear(kCodigoHdmi, kPausaLector);
        QCoreApplication::processEvents();
        QCOMPARE(DialogoKit::tope(), abierto);
        QVERIFY(dialogoArriba(nombre.constData()));
        QCOMPARE(postsRecibidos(), posts);
        QCOMPARE(cantidadDe(2), 0.0);
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigoHdmi});
        QVERIFY(textoBannerEditor().contains(kCodigoHdmi));
        for (QLineEdit* l : abierto->findChildren<QLineEdit*>())
            QVERIFY2(!l->text().contains(kCodigoHdmi), qPrintable(l->objectName()));

        QTest::keyClick(ventana_->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!DialogoKit::tope());
        QTRY_COMPARE(cantidadDe(2), 1.0);
        QCOMPARE(cantidadDe(3), 1.0);
        QCOMPARE(postsRecibidos(), posts);
        QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
        QTRY_VERIFY(buscador()->hasFocus());
    }

    // F2 cobra con el foco en cualquier parte de la ventana; tras el cambio de vista del
    // carrito y tras cerrar un diálogo, lo siguiente que se escanea va al buscador.
    void tecladoDesdeCualquierParteDeLaVentana() {
        int cobros = 0;
        c_->pasosCobro.confirmarTipoPago = [&cobros](bool) {
            ++cobros;
            return respuestaLector(false);
        };
        barraAbajo_->setFocus();
        QTRY_VERIFY(barraAbajo_->hasFocus());
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_F2);
        QTRY_COMPARE(cobros, 1);

        auto* alternar = p_->findChild<QToolButton*>(QStringLiteral("alternarVistaCarrito"));
        QVERIFY(alternar);
        alternar->setFocus();
        alternar->click();
        QTRY_VERIFY(buscador()->hasFocus());
        teclear(kCodigoHdmi, kPausaLector);
        QTRY_COMPARE(cantidadDe(2), 1.0);

        // Con el foco en un botón del editor, la ráfaga también llega al buscador.
        alternar->setFocus();
        teclear(kCodigoHdmi, kPausaLector);
        QTRY_COMPARE(cantidadDe(2), 2.0);
        QVERIFY(buscador()->hasFocus());
    }
};

NUVRA_PRUEBA(PruebaCrearVentaLector)
#include "prueba_crear_venta_lector.moc"

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "marco/registro.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaPantallaIngreso : public QObject {
    Q_OBJECT

    std::unique_ptr<IngresoStockRapidoPantalla> p_;

    // La página con el artículo ya leído, sin servidor.
    void abrir(bool servicio = false) {
        ArticuloListaItem a;
        a.idArticulo = 7;
        a.nombre = QStringLiteral("Fuente 12V");
        a.sku = QStringLiteral("FUE-12");
        a.precioVenta = 100;
        a.stock = 4;
        a.idDepartamento = 3;
        a.esServicio = servicio;
        p_ = std::make_unique<IngresoStockRapidoPantalla>(a);
        IngresoStockRapidoDatosDialogo datos;
        datos.articulo = a;
        datos.articulo.descripcion = QStringLiteral("<p>Salida de <b>2 A</b></p>");
        datos.proveedores = {{4, QStringLiteral("Syscom")}, {5, QStringLiteral("Tvc")}};
        Departamento d;
        d.idDepartamento = 3;
        d.nombreDepartamento = QStringLiteral("SEGURIDAD");
        datos.departamentos = {d};
        QVERIFY(p_->controlador().mostrarDatosCargados(datos));
        p_->resize(900, 1400);
        p_->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* w(const char* nombre) { return p_->findChild<T*>(QString::fromLatin1(nombre)); }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    }
    void cleanup() {
        p_.reset();
        Registro::instancia().limpiar();
    }

    void recibirConCantidadRapidaYProveedor() {
        abrir();
        QCOMPARE(w<QLabel>("tituloIngresoRapido")->text(), QStringLiteral(u"Ingreso rápido — Fuente 12V"));
        // La descripción del artículo completo llega al editor sin contar como cambio.
        QVERIFY(hastaQue([this] {
            auto* e = w<DescripcionArticuloEditor>("editorDescripcion");
            return e && e->html().contains(QStringLiteral("2 A"));
        }));
        QCOMPARE(p_->controlador().descripcionHtml(), QStringLiteral("<p>Salida de <b>2 A</b></p>"));
        QTest::keyClicks(w<QLineEdit>("campoCantidad"), QStringLiteral("3"));
        w<QPushButton>("cantidadRapida25")->click();
        QCOMPARE(w<QLineEdit>("campoCantidad")->text(), QStringLiteral("25"));
        QCoreApplication::processEvents();
        auto* proveedor = w<QComboBox>("comboProveedor");
        QVERIFY(proveedor);
        proveedor->setCurrentIndex(1);
        Q_EMIT proveedor->activated(1);
        QSignalSpy cerrada(p_.get(), &IngresoStockRapidoPantalla::cerrada);
        w<QPushButton>("guardarIngresoRapido")->click();
        QVERIFY(hastaQue([&] { return cerrada.count() == 1; }));
        const auto& r = p_->controlador().resultado();
        QVERIFY(r);
        QCOMPARE(r->formulario.cantidadIngreso, 25.0);
        QCOMPARE(r->formulario.idProveedor, 5);
    }

    void ajustarOcultaElProveedorHastaSuperarElStock() {
        abrir();
        w<QPushButton>("modoAjustarStock")->click();
        QCoreApplication::processEvents();
        auto* objetivo = w<QLineEdit>("campoStockObjetivo");
        objetivo->setText(QStringLiteral("3"));
        QCoreApplication::processEvents();
        QVERIFY(!w<QWidget>("selectorProveedor")->isVisible());
        objetivo->setText(QStringLiteral("9"));
        QCoreApplication::processEvents();
        QVERIFY(w<QWidget>("selectorProveedor")->isVisible());
    }

    void servicioSinInventarioYValidacion() {
        abrir(true);
        QVERIFY(w<QLabel>("servicioSinInventario")->isVisible());
        QCOMPARE(w<QLabel>("stockEnSistema")->text(), QStringLiteral("Stock en sistema: Sin inventario"));
        // La ubicación no pasa de 40 caracteres.
        QCOMPARE(w<QLineEdit>("campoUbicacion")->maxLength(), 40);
        w<QLineEdit>("campoNombre")->clear();
        w<QPushButton>("guardarIngresoRapido")->click();
        QVERIFY(!p_->controlador().cerrado());
    }
};

NUVRA_PRUEBA(PruebaPantallaIngreso)
#include "prueba_pantalla_ingreso.moc"

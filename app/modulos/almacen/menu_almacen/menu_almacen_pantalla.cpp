/*
 * Builds the warehouse menu: one painted heading per section and one button per entry that the
 * session's rights allow, handed in order to a scaffold that fills the page. Rights are read once,
 * in the constructor, so a later change shows only when the screen is built again. The buttons
 * reach the controller through a QPointer, so a click after the controller is gone does nothing.
 */
#include "modulos/almacen/menu_almacen/menu_almacen_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_modulo_menu.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/menu_almacen/menu_almacen_controller.h"
#include "services/capacidades_service.h"

#include <QToolButton>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// El título de una sección del menú: título pequeño, negrita, en el color primario del tema
// que esté puesto al pintarse.
class TituloSeccionAlmacen : public QWidget {
public:
    explicit TituloSeccionAlmacen(const QString& texto)
        : texto_(texto) {
        // The text is painted by hand, so assistive tools can't find it in a label; the accessible
        // name gives it to them.
        setAccessibleName(texto);
    }
    const QString& texto() const { return texto_; }

    QSize sizeHint() const override {
        const QFontMetrics m(fuente());
        // The extra 8 and 14 pixels make room for the offsets of 4 to the left and 8 above used in
        // paintEvent; change both together or the text gets clipped.
        return {m.horizontalAdvance(texto_) + 8, m.height() + 14};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(fuente());
        p.setPen(AppTheme::actual().colores.primary);
        p.drawText(rect().adjusted(4, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texto_);
    }

private:
    static QFont fuente() {
        QFont f = AppTheme::actual().fuente(RolTexto::tituloPequeno);
        f.setWeight(QFont::Bold);
        return f;
    }
    QString texto_;
};

// Drops slashes and hyphens from the route: "/almacen/reportes" gives "entrada_almacenreportes".
// Routes that differ only in those signs would get the same name.
QString nombreEntradaAlmacen(const QString& ruta) {
    QString n = ruta;
    n.remove(u'/');
    n.remove(u'-');
    return QStringLiteral("entrada_") + n;
}

} // namespace

MenuAlmacenPantalla::MenuAlmacenPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("menuAlmacenPantalla"));
    QPointer<MenuAlmacenController> c(&buscar<MenuAlmacenController>());
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Almacén");
    datos.tituloPanel = QStringLiteral("Inventario y reportes");
    datos.descripcion = QStringLiteral("Catálogo, entradas, salidas, conteos físicos y reportes en PDF tamaño carta.");
    datos.botonInicial = volver;
    const QList<EntradaMenuAlmacen> entradas = entradasMenuAlmacen(CapacidadesService::deSesion());
    for (const QString& seccion : seccionesMenuAlmacen(entradas)) {
        auto* titulo = new TituloSeccionAlmacen(seccion);
        titulo->setObjectName(QStringLiteral("seccionAlmacen"));
        datos.entradas << titulo;
        for (const EntradaMenuAlmacen& e : entradas) {
            if (e.seccion != seccion) continue;
            // Copied because the click handler outlives the local list of entries.
            const QString ruta = e.ruta;
            datos.entradas << new BotonModuloMenu({nombreEntradaAlmacen(ruta), e.titulo, e.descripcion, e.icono, false},
                                                  [c, ruta] {
                                                      if (c) c->abrirRuta(ruta);
                                                  });
        }
    }
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra

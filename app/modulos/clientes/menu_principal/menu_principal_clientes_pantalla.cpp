#include "modulos/clientes/menu_principal/menu_principal_clientes_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_fila.h"
#include "core/ui/estilos_kit.h"
#include "marco/registro.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Una entrada del menú: la tarjeta con el icono, el título, la descripción y el galón.
class BotonModuloClientes : public BotonFila {
public:
    BotonModuloClientes(const EntradaMenuClientes& e, std::function<void()> alTocar)
        : resaltado_(e.resaltado) {
        setObjectName(e.nombre);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setAccessibleName(e.titulo);
        const auto& c = AppTheme::actual().colores;
        const QColor colorIcono = e.resaltado ? c.onSecondaryContainer : c.primary;
        const QColor colorTitulo = e.resaltado ? c.onSecondaryContainer : c.onSurface;
        const QColor colorDescripcion =
            e.resaltado ? estilos_kit::conAlfa(c.onSecondaryContainer, 0.9) : c.onSurfaceVariant;
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(16, 12, 12, 12);
        fila->setSpacing(16);
        auto* icono = new QLabel;
        icono->setPixmap(iconoMaterial(e.icono, colorIcono, 28).pixmap(28));
        fila->addWidget(icono, 0, Qt::AlignVCenter);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(etiqueta(e.titulo, 15, e.resaltado ? QFont::DemiBold : QFont::Medium, colorTitulo));
        textos->addWidget(etiqueta(e.descripcion, 13, QFont::Normal, colorDescripcion));
        fila->addLayout(textos, 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(iconoMaterial(QStringLiteral("chevron_right"),
                                         e.resaltado ? c.onSecondaryContainer : c.outline, 22)
                               .pixmap(22));
        fila->addWidget(chevron, 0, Qt::AlignVCenter);
        for (auto* l : findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(this, &QPushButton::clicked, this, [f = std::move(alTocar)] { f(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& tema = AppTheme::actual();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(resaltado_ ? Qt::NoPen : QPen(tema.colores.outlineVariant, 1));
        QColor fondo = resaltado_ ? tema.colores.secondaryContainer : tema.colores.surfaceContainerLow;
        if (underMouse()) fondo = fondo.darker(tema.oscuro ? 85 : 104);
        p.setBrush(fondo);
        p.drawRoundedRect(r, 12, 12);
        if (hasFocus()) {
            p.setPen(QPen(tema.colores.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
        }
    }

private:
    static QLabel* etiqueta(const QString& texto, int px, QFont::Weight peso, const QColor& color) {
        auto* l = new QLabel(texto);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setPixelSize(px);
        f.setWeight(peso);
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
        return l;
    }

    bool resaltado_;
};

QWidget* huecoMenuClientes() {
    auto* h = new QWidget;
    h->setFixedHeight(6);
    return h;
}

} // namespace

QList<EntradaMenuClientes> MenuPrincipalClientesPantalla::entradas() {
    return {
        {QStringLiteral("entradaVerClientes"), QStringLiteral("Ver Clientes Guardados"),
         QStringLiteral("Lista clientes y abre expediente CRM (toque o icono carpeta)."),
         QStringLiteral("/listar-clientes"), QStringLiteral("inventory_2"), true},
        {QStringLiteral("entradaAgendaCrm"), QStringLiteral("Mi agenda CRM"),
         QStringLiteral("Citas de hoy, vencidas y recordatorios."), QStringLiteral("/crm-agenda"),
         QStringLiteral("event_note"), true},
        {QStringLiteral("entradaAgregarCliente"), QStringLiteral("Agregar Cliente"),
         QStringLiteral("Alta de cliente (POST). Misma pantalla que actualizar."),
         QStringLiteral("/agregar-cliente"), QStringLiteral("person_add"), false},
        {QStringLiteral("entradaActualizarCliente"), QStringLiteral("Actualizar Cliente"),
         QStringLiteral(u"Elige un cliente en el listado y edítalo en el mismo formulario."),
         QStringLiteral("/listar-clientes"), QStringLiteral("edit_note"), false},
        {QStringLiteral("entradaEliminarCliente"), QStringLiteral("Eliminar Cliente"),
         QStringLiteral("DELETE /clientes/:id (elimina)."), QStringLiteral("/eliminar-cliente"),
         QStringLiteral("delete_sweep"), false},
    };
}

MenuPrincipalClientesPantalla::MenuPrincipalClientesPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("menuPrincipalClientesPantalla"));
    QPointer<MenuPrincipalClientesController> c(&buscar<MenuPrincipalClientesController>());
    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Clientes");
    datos.tituloPanel = QStringLiteral(u"Gestión de clientes");
    datos.descripcion = QStringLiteral(
        u"Administra tus clientes desde un solo lugar: alta, consulta, edición y eliminación.");
    for (const EntradaMenuClientes& e : entradas()) {
        std::function<void()> alTocar;
        if (e.nombre == u"entradaActualizarCliente")
            alTocar = [c] {
                if (c) c->abrirActualizarCliente();
            };
        else
            alTocar = [c, ruta = e.ruta] {
                if (c) c->abrirRuta(ruta);
            };
        datos.entradas << new BotonModuloClientes(e, std::move(alTocar));
        // Las dos resaltadas van primero, cada una con un respiro de más debajo.
        if (e.resaltado) datos.entradas << huecoMenuClientes();
    }
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

} // namespace nuvra

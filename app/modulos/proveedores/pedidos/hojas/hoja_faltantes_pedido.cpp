/*
 * Shows the articles that are low on stock, grouped under supplier headings, and returns the ones
 * the user keeps ticked. The set elegidos_ is the single record of the choice: the row boxes and
 * the all/none button change it, and refrescar_ then copies it back to the boxes, the button texts
 * and the enabled state. The caller awaits mostrar, which opens the dialog and turns its closing
 * value into an optional list. Grouping affects only the display, since the result is built from
 * sugerencias_.
 */
#include "modulos/proveedores/pedidos/hojas/hoja_faltantes_pedido.h"

#include "core/formato/formato_cantidad.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ventana_overlay.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

// A missing id or one below 1 gives "Sin proveedor" even if a supplier name is present. With a
// valid id and a blank name the id stands in: 7 gives "Proveedor #7".
QString HojaFaltantesPedido::encabezado(const ArticuloSugeridoPedido& s) {
    if (!s.idProveedor || *s.idProveedor < 1) return QStringLiteral("Sin proveedor");
    if (!s.nombreProveedor.trimmed().isEmpty()) return s.nombreProveedor;
    return QStringLiteral("Proveedor #") + QString::number(*s.idProveedor);
}

// The supplier's own code wins over sku; if both are blank the text ends after the quantity, with
// no trailing separator.
QString HojaFaltantesPedido::subtitulo(const ArticuloSugeridoPedido& s) {
    QString t = QStringLiteral("Stock ") + formatoCantidadStock(double(s.stock)) +
                QStringLiteral(u" / mín. ") + formatoCantidadStock(double(s.stockMinimo)) +
                QStringLiteral(u" · pedir ") + QString::number(s.cantidadSugerida);
    const QString codigo = !s.skuProveedor.trimmed().isEmpty() ? s.skuProveedor.trimmed() : s.sku.trimmed();
    if (!codigo.isEmpty()) t += QStringLiteral(u" · ") + codigo;
    return t;
}

// Groups are keyed by the heading text, not by the supplier id, so suppliers that yield the same
// heading share a group. The linear search keeps groups in order of first appearance: headings B,
// A, B give B with two articles, then A with one.
QList<HojaFaltantesPedido::Grupo>
HojaFaltantesPedido::agrupar(const QList<ArticuloSugeridoPedido>& sugerencias) {
    QList<Grupo> grupos;
    for (const ArticuloSugeridoPedido& s : sugerencias) {
        const QString e = encabezado(s);
        auto it = std::find_if(grupos.begin(), grupos.end(), [&e](const Grupo& g) { return g.first == e; });
        if (it == grupos.end())
            grupos.append({e, {s}});
        else
            it->second.append(s);
    }
    return grupos;
}

HojaFaltantesPedido::HojaFaltantesPedido(QWidget* ventana, QList<ArticuloSugeridoPedido> sugerencias)
    : DialogoTarjeta(ventana, 480)
    , sugerencias_(std::move(sugerencias)) {
    setObjectName(QStringLiteral("hojaFaltantesPedido"));
    // Everything starts chosen; the boxes themselves are ticked later, by the refrescar_ call that
    // ends the constructor.
    for (const auto& s : sugerencias_)
        elegidos_.insert(s.idArticulo);
    auto* cabeza = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(QStringLiteral("Agregar faltantes"));
    titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloGrande));
    auto* cuenta = new QLabel(QString::number(sugerencias_.size()) +
                              QStringLiteral(u" artículo(s) bajo su stock mínimo"));
    cuenta->setObjectName(QStringLiteral("cuentaFaltantes"));
    cuenta->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    cuenta->setWordWrap(true);
    textos->addWidget(titulo);
    textos->addWidget(cuenta);
    cabeza->addLayout(textos, 1);
    todos_ = new QPushButton;
    todos_->setObjectName(QStringLiteral("todosFaltantes"));
    todos_->setProperty("tipo", QStringLiteral("texto"));
    // Clears the choice only when it is complete; a partial or empty choice is filled up first.
    // With 2 of 5 chosen, one click gives 5 and the next gives 0.
    connect(todos_, &QPushButton::clicked, this, [this] {
        if (elegidos_.size() == sugerencias_.size()) {
            elegidos_.clear();
        } else {
            for (const auto& s : sugerencias_)
                elegidos_.insert(s.idArticulo);
        }
        refrescar_();
    });
    cabeza->addWidget(todos_, 0, Qt::AlignTop);
    columna()->addLayout(cabeza);
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    columna()->addWidget(divisor);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("listaFaltantes"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (const Grupo& g : agrupar(sugerencias_)) {
        auto* e = new QLabel(g.first);
        e->setObjectName(QStringLiteral("grupoFaltantes"));
        e->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
        e->setWordWrap(true);
        col->addWidget(e);
        for (const ArticuloSugeridoPedido& s : g.second) {
            auto* fila = new QWidget;
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 2, 0, 2);
            auto* casilla = new QCheckBox;
            casilla->setObjectName(QStringLiteral("faltante-") + QString::number(s.idArticulo));
            // The handler captures this copy of the id because s refers to an element of the
            // temporary list made by agrupar, which is gone once the loop ends.
            const qint64 id = s.idArticulo;
            connect(casilla, &QCheckBox::toggled, this, [this, id](bool v) {
                if (v)
                    elegidos_.insert(id);
                else
                    elegidos_.remove(id);
                refrescar_();
            });
            casillas_.append({id, casilla});
            h->addWidget(casilla, 0, Qt::AlignTop);
            auto* textosFila = new QVBoxLayout;
            textosFila->setSpacing(0);
            auto* nombre = new QLabel(s.nombreArticulo);
            nombre->setWordWrap(true);
            // Caps a wrapped name at two text lines plus 4 px, so a long name can't stretch its
            // row.
            nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 4);
            auto* sub = new QLabel(subtitulo(s));
            sub->setObjectName(QStringLiteral("subtituloFaltante"));
            sub->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
            sub->setWordWrap(true);
            textosFila->addWidget(nombre);
            textosFila->addWidget(sub);
            h->addLayout(textosFila, 1);
            col->addWidget(fila);
        }
    }
    col->addStretch(1);
    area->setWidget(contenido);
    // Grows with the number of articles up to a ceiling: 2 articles give 160, 5 give 340, and 6
    // would give 400 but stay at 360, where scrolling takes over.
    area->setMinimumHeight(std::min(360, 60 * int(sugerencias_.size()) + 40));
    columna()->addWidget(area, 1);

    agregar_ = new QPushButton;
    agregar_->setObjectName(QStringLiteral("agregarFaltantes"));
    agregar_->setProperty("tipo", QStringLiteral("lleno"));
    agregar_->setIcon(
        iconoMaterial(QStringLiteral("playlist_add"), AppTheme::actual().colores.onPrimary, 18));
    // The std::any must hold exactly QList<ArticuloSugeridoPedido>, the type mostrar asks for;
    // with another type the cast there fails and the choice reads as a dismissal.
    connect(agregar_, &QPushButton::clicked, this, [this] { cerrarCon(std::any(elegidas())); });
    columna()->addWidget(agregar_);
    refrescar_();
}

// Walks sugerencias_ instead of the set, because a QSet has no stable order and the result keeps
// the order received.
QList<ArticuloSugeridoPedido> HojaFaltantesPedido::elegidas() const {
    QList<ArticuloSugeridoPedido> r;
    for (const auto& s : sugerencias_)
        if (elegidos_.contains(s.idArticulo)) r << s;
    return r;
}

void HojaFaltantesPedido::refrescar_() {
    for (const auto& [id, casilla] : casillas_) {
        // Without the blocker, setChecked would emit toggled, whose handler changes elegidos_ and
        // calls refrescar_ again in the middle of this loop.
        const QSignalBlocker b(casilla);
        casilla->setChecked(elegidos_.contains(id));
    }
    // Uses the same size comparison as the button's click handler, so the text names what the next
    // click does. Equal sizes mean "all chosen" as long as each idArticulo appears once in
    // sugerencias_.
    todos_->setText(elegidos_.size() == sugerencias_.size() ? QStringLiteral("Ninguno")
                                                            : QStringLiteral("Todos"));
    agregar_->setText(QStringLiteral("Agregar ") + QString::number(elegidos_.size()));
    agregar_->setEnabled(!elegidos_.isEmpty());
}

QCoro::Task<std::optional<QList<ArticuloSugeridoPedido>>>
HojaFaltantesPedido::mostrar(QList<ArticuloSugeridoPedido> sugerencias, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // With no window to cover there is no dialog, and the caller gets the same empty result as for
    // a dismissal.
    if (!ventana) co_return std::nullopt;
    auto* hoja = new HojaFaltantesPedido(ventana, std::move(sugerencias));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The pointer form of any_cast returns null instead of throwing when the dialog closed with
    // something else, which then ends in nullopt.
    if (const auto* v = std::any_cast<QList<ArticuloSugeridoPedido>>(&r)) co_return *v;
    co_return std::nullopt;
}

} // namespace nuvra

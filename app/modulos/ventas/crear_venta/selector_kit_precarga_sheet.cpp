/*
 * Lets the user pick one kit or one preload from a list in a card at the bottom of the window.
 * elegirKit and elegirPrecarga turn their records into the same kind of row, and elegir_ opens the
 * sheet and waits for it. A click or Enter closes it with the id of the row, while closing without
 * a choice or having no window gives nullopt.
 */
#include "modulos/ventas/crear_venta/selector_kit_precarga_sheet.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

namespace nuvra {

namespace {

// Icono, nombre y detalle de cada kit o precarga.
class ModeloSelectorVenta : public ModeloLista<FilaSelectorVenta> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const FilaSelectorVenta& f, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
            // The view draws title and detail as a single text of two lines, while accessibility
            // tools get the title alone from the next role.
            return f.titulo + u'\n' + f.subtitulo;
        case Qt::AccessibleTextRole:
            return f.titulo;
        case Qt::DecorationRole:
            // The colour is read on every request, so a repaint after a theme change uses the new
            // one.
            return iconoMaterial(f.icono, AppTheme::actual().colores.primary, 24);
        case Qt::UserRole:
            return f.id;
        default:
            return {};
        }
    }
};

// Enter sobre la fila actual elige, como el toque.
class FiltroEnterSelectorVenta : public QObject {
public:
    // The list is the parent and owns the filter, so the plain pointer to it needs no guard.
    FiltroEnterSelectorVenta(QListView* lista, std::function<void(int)> alElegir)
        : QObject(lista)
        , lista_(lista)
        , alElegir_(std::move(alElegir)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A negative row means the event is not an Enter that chooses, and it goes on to the list.
        // Otherwise the event is consumed here so the view does not handle it as well.
        const int fila = filaElegidaConEnter(lista_, objeto, evento);
        if (fila < 0) return false;
        alElegir_(fila);
        return true;
    }

private:
    QListView* lista_;
    std::function<void(int)> alElegir_;
};

} // namespace

SelectorKitPrecargaSheet::SelectorKitPrecargaSheet(QWidget* ventana, const QString& titulo,
                                                   QList<FilaSelectorVenta> filas)
    : DialogoTarjeta(ventana) {
    // La tarjeta va pegada abajo, como hoja.
    if (auto* centro = qobject_cast<QVBoxLayout*>(layout())) {
        // The detached item belongs to whoever takes it, so it is deleted here. Without it the
        // card can rest on the lower edge.
        delete centro->takeAt(centro->count() - 1);
        centro->setContentsMargins(0, 24, 0, 0);
        centro->setAlignment(tarjeta(), Qt::AlignHCenter | Qt::AlignBottom);
    }
    tarjeta()->setFixedWidth(ventana ? qMin(640, ventana->width()) : 420);
    tarjeta()->setFixedHeight(alturaHoja(ventana ? ventana->height() : 0));
    columna()->setContentsMargins(12, 12, 12, 12);
    auto* t = new QLabel(titulo, tarjeta());
    t->setObjectName(QStringLiteral("tituloSelector"));
    t->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    QFont negrita = t->font();
    negrita.setBold(true);
    t->setFont(negrita);
    columna()->addWidget(t);
    auto* modelo = new ModeloSelectorVenta(this);
    modelo->reemplazar(std::move(filas));
    lista_ = new QListView(tarjeta());
    lista_->setObjectName(QStringLiteral("listaSelector"));
    lista_->setModel(modelo);
    lista_->setIconSize(QSize(24, 24));
    lista_->setSpacing(4);
    // The view may measure one row and use that size for the rest, which holds while every row has
    // one line of title and one of detail.
    lista_->setUniformItemSizes(true);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columna()->addWidget(lista_, 1);
    QPointer<SelectorKitPrecargaSheet> yo(this);
    // Click and Enter share this path. The sheet is checked first because it owns modelo, so
    // modelo is only touched while the sheet lives. The range check drops rows such as the -1 of
    // an invalid index. The id must remain a qint64, since elegir_ looks for exactly that type.
    const auto elegir = [yo, modelo](int fila) {
        if (yo && fila >= 0 && fila < modelo->rowCount()) yo->cerrarCon(modelo->en(fila).id);
    };
    connect(lista_, &QListView::clicked, this, [elegir](const QModelIndex& i) { elegir(i.row()); });
    lista_->installEventFilter(new FiltroEnterSelectorVenta(lista_, elegir));
}

int SelectorKitPrecargaSheet::alturaHoja(int altoVentana) {
    // Takes 55 % of the window's height, cut to an integer and kept between 240 and 480: 600 gives
    // 330, 300 would give 165 and stays at 240, and 1000 would give 550 and stays at 480. A height
    // of 0, used when there is no window, also gives 240.
    return std::clamp(static_cast<int>(altoVentana * 0.55), 240, 480);
}

QString SelectorKitPrecargaSheet::subtituloKit(const KitVenta& kit) {
    // The price is asked for with zero decimals, so the row shows no cents.
    return QStringLiteral("SKU ") + kit.sku + QStringLiteral(u" · ") +
           formatoMoneda(kit.precioVenta, {.decimales = 0});
}

QString SelectorKitPrecargaSheet::subtituloPrecarga(const PrecargaVenta& precarga) {
    return QString::number(precarga.totalItems) + QStringLiteral(u" ítem(s)");
}

QCoro::Task<std::optional<qint64>> SelectorKitPrecargaSheet::elegirKit(QList<KitVenta> kits,
                                                                       QWidget* contexto) {
    // A kit without an id enters as 0, so choosing it returns 0 and not nullopt. Preloads follow
    // the same rule.
    QList<FilaSelectorVenta> filas;
    for (const KitVenta& k : kits)
        filas.push_back({k.idKit.value_or(0), QStringLiteral("inventory_2"), k.nombreKit, subtituloKit(k)});
    auto eleccion =
        elegir_(QStringLiteral("selectorKit"), QStringLiteral("Elegir kit"), std::move(filas), contexto);
    co_return co_await std::move(eleccion);
}

QCoro::Task<std::optional<qint64>> SelectorKitPrecargaSheet::elegirPrecarga(QList<PrecargaVenta> precargas,
                                                                            QWidget* contexto) {
    QList<FilaSelectorVenta> filas;
    for (const PrecargaVenta& p : precargas)
        filas.push_back({p.idPrecarga.value_or(0), QStringLiteral("playlist_add_check"), p.nombrePrecarga,
                         subtituloPrecarga(p)});
    auto eleccion = elegir_(QStringLiteral("selectorPrecarga"), QStringLiteral("Elegir precarga"),
                            std::move(filas), contexto);
    co_return co_await std::move(eleccion);
}

// The texts and rows are taken by value so the coroutine keeps its own copies and does not depend
// on the caller's temporaries.
QCoro::Task<std::optional<qint64>> SelectorKitPrecargaSheet::elegir_(QString nombre, QString titulo,
                                                                     QList<FilaSelectorVenta> filas,
                                                                     QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* hoja = new SelectorKitPrecargaSheet(ventana, titulo, std::move(filas));
    // The name is set before opening, so the kit and preload sheets can be told apart from the
    // moment they show.
    hoja->setObjectName(nombre);
    auto espera = DialogoKit::abrirYEsperar(hoja);
    const std::any r = co_await std::move(espera);
    // Only a qint64 counts as a choice; an empty result gives a null pointer here and ends as
    // nullopt.
    if (const qint64* id = std::any_cast<qint64>(&r)) co_return *id;
    co_return std::nullopt;
}

} // namespace nuvra

#pragma once

#include "core/ui/delegado_tarjeta_lista.h"
#include "core/ui/modelo_lista.h"
#include "models/garantia_compostura.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QListView;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class ListarGarantiasComposturasController;

// "Compostura — equipo" o "Garantía — equipo".
QString tituloTarjetaGarantia(const GarantiaCompostura& g);
// Proveedor, cliente y estado (los que haya), unidos por " · ".
QString subtituloTarjetaGarantia(const GarantiaCompostura& g);

class ModeloGarantiasComposturas : public ModeloLista<GarantiaCompostura> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const GarantiaCompostura& g, int rol) const override;
};

// La tarjeta de un envío: avatar, título, subtítulo y, con permiso, el botón "Ocultar".
class DelegadoGarantiaCompostura : public DelegadoTarjetaLista<ModeloGarantiasComposturas> {
    Q_OBJECT
public:
    static constexpr int kAlto = 76;

    struct Acciones {
        std::function<bool()> puedeMutar;
        std::function<void(const GarantiaCompostura&)> alTocar;
        std::function<void(const GarantiaCompostura&)> alOcultar;
    };

    explicit DelegadoGarantiaCompostura(Acciones acciones, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    static QRect rectOcultar(const QRect& fila);

protected:
    void pintarContenido(QPainter* p, const QStyleOptionViewItem& opcion, const QRect& tarjeta,
                         const GarantiaCompostura& g) const override;
    void alSoltarClic(const GarantiaCompostura& g, const QStyleOptionViewItem& opcion,
                      const QMouseEvent& raton) override;

private:
    Acciones acciones_;
};

// "/listar-garantias-composturas": "Envíos a taller", con los filtros de tipo, estado y
// vencidas, la lista de envíos y, con permiso, "Nueva" y el botón flotante.
class ListarGarantiasComposturasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarGarantiasComposturasPantalla(QWidget* parent = nullptr);
    ~ListarGarantiasComposturasPantalla() override;

    ListarGarantiasComposturasController& controlador() const { return c_; }
    QListView* lista() const { return lista_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QWidget* construirFiltros_();
    void redibujarFiltros_();
    void redibujarLista_();
    void colocarBotonFlotante_();

    ListarGarantiasComposturasController& c_;
    QComboBox* tipo_ = nullptr;
    QComboBox* estado_ = nullptr;
    QCheckBox* vencidas_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloGarantiasComposturas* modelo_ = nullptr;
    QToolButton* flotante_ = nullptr;
};

} // namespace nuvra

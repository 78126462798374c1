#pragma once

#include "core/ui/modelo_lista.h"
#include "models/ahorro.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// La cinta en pantalla, una sola vista para los ahorros y las deudas. Cada tipo la alimenta
// con un adaptador que traduce su controlador a lo que se ve (textos, chips, renglones y sus
// acciones); la vista no guarda estado propio y se vuelve a armar cuando el controlador cambia.
namespace nuvra {

class BarraMetaAhorro;
class TextoEditable;
class TextoLineas;
class AppTituloAppbar;

enum class TipoVistaCinta { ahorro, deuda };

// La fecha de un renglón: «dd/mm/yyyy» en hora local; sin fecha, vacío.
QString fechaRenglonCinta(const std::optional<QDateTime>& creadoEn);

// La marca de fecha de pago de un subgrupo de deuda.
enum class MarcaFechaCinta { ninguna, normal, pronto, vencida };
// El color de esa marca: error vencida, ámbar pronto y el del texto secundario si no.
QColor colorFechaCinta(MarcaFechaCinta marca);

using AccionCinta = std::function<void()>;
using EntradaMenuCinta = QPair<QString, AccionCinta>;

// Un elemento de la lista de renglones.
struct ElementoVistaCinta {
    // `espacio`: el aire de 16 bajo el último elemento, que pone la vista.
    enum class Tipo { previo, cabecera, renglon, subtotal, vacio, espacio };
    Tipo tipo = Tipo::renglon;
    QString titulo;
    QString subtitulo;
    MarcaFechaCinta marca = MarcaFechaCinta::ninguna;
    double monto = 0;
    bool ultimo = false;
    std::optional<ComprobanteCxp> comprobante;
    // El menú del renglón o del subgrupo; vacío, sin botón (queda su lugar).
    QList<EntradaMenuCinta> menu;
    // El botón de renombrar de la cabecera de un subgrupo de ahorro.
    AccionCinta renombrar;
    // Tocar el renglón.
    AccionCinta tocar;
    AccionCinta abrirComprobante;
};

struct ChipVistaCinta {
    QString nombre;
    double total = 0;
    bool seleccionado = false;
    MarcaFechaCinta marca = MarcaFechaCinta::ninguna;
};

struct BotonSaldoCinta {
    QString nombre;
    QString texto;
    QString icono;
    bool lleno = false;
    bool habilitado = false;
    AccionCinta accion;
};

struct EstadoVistaCinta {
    bool hayCinta = false;
    bool cargando = false;
    bool ocupado = false;
    bool puedeMutar = false;
    QString iconoEncabezado;
    QString tituloEncabezado;
    QString subtituloEncabezado;
    std::optional<CuentaAhorro> meta;
    QList<ChipVistaCinta> chips;
    QString etiquetaSaldo;
    QList<BotonSaldoCinta> botonesSaldo;
    QString destinoCaptura;
    // Solo el ahorro: la fuente elegida y la etiqueta que la acompaña.
    QString fuenteCaptura;
    QString etiquetaFuente;
};

// Lo que cada tipo de cinta da a la vista.
class AdaptadorVistaCinta {
public:
    virtual ~AdaptadorVistaCinta() = default;
    virtual TipoVistaCinta tipo() const = 0;
    // Lee los valores observables del controlador: la vista se vuelve a armar al cambiar.
    virtual EstadoVistaCinta estado() const = 0;
    // Los renglones, aparte: no se rearman al teclear en la captura.
    virtual QList<ElementoVistaCinta> elementos() const = 0;
    virtual TextoEditable& campoCaptura() = 0;
    // Quien avisa que el campo de captura debe tomar el foco (con la señal focoCapturaPedido).
    virtual QObject* controlador() = 0;
    virtual void elegirGrupo(std::optional<QString> nombre) = 0;
    virtual void elegirFuente(const QString&) {}
    virtual void agregar() = 0;
    virtual void cargar() = 0;
    virtual void nuevoSubgrupo() = 0;
    virtual void pdf() = 0;
    virtual void regresar() = 0;
    // Las entradas de «Más»; una entrada sin texto es un separador.
    virtual QList<EntradaMenuCinta> menuMas() = 0;
};

class ModeloVistaCinta : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void poner(QList<ElementoVistaCinta> elementos);
    const ElementoVistaCinta& elemento(int fila) const { return elementos_[fila]; }
    const QList<ElementoVistaCinta>& elementos() const { return elementos_; }
    int rowCount(const QModelIndex& padre = {}) const override;
    // El título y, en `kRolRegistro`, el elemento entero.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    QList<ElementoVistaCinta> elementos_;
};

// Pinta los elementos y atiende sus botones (comprobante, menú, renombrar) y el toque.
class DelegadoVistaCinta : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // Dónde van los botones de un elemento pintado en `rect`.
    static QRect rectComprobante(const QRect& rect);
    static QRect rectMenu(const QRect& rect);
    static QRect rectMonto(const QRect& rect, bool conComprobante);

Q_SIGNALS:
    void menuPedido(int fila, QPoint global);
};

class VistaCinta : public QWidget {
    Q_OBJECT
public:
    explicit VistaCinta(std::unique_ptr<AdaptadorVistaCinta> adaptador, QWidget* parent = nullptr);
    ~VistaCinta() override;

    AdaptadorVistaCinta& adaptador() const { return *adaptador_; }
    ModeloVistaCinta* modelo() const { return modelo_; }
    QListView* lista() const { return lista_; }
    // Abre el menú de un elemento (el de su botón) en ese punto.
    void abrirMenu(int fila, QPoint global);

private:
    void redibujar_();
    void redibujarEncabezado_(const EstadoVistaCinta& e);
    void redibujarChips_(const EstadoVistaCinta& e);
    void redibujarCaptura_(const EstadoVistaCinta& e);
    void redibujarSaldo_(const EstadoVistaCinta& e);

    std::unique_ptr<AdaptadorVistaCinta> adaptador_;
    QStackedWidget* pila_ = nullptr;
    QLabel* sinCinta_ = nullptr;
    QLabel* iconoEncabezado_ = nullptr;
    QLabel* tituloEncabezado_ = nullptr;
    TextoLineas* subtituloEncabezado_ = nullptr;
    BarraMetaAhorro* meta_ = nullptr;
    QScrollArea* chipsArea_ = nullptr;
    QWidget* chips_ = nullptr;
    QHBoxLayout* filaChips_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloVistaCinta* modelo_ = nullptr;
    QWidget* captura_ = nullptr;
    QLabel* etiquetaFuente_ = nullptr;
    QList<QPushButton*> fuentes_;
    QLineEdit* campo_ = nullptr;
    QLabel* destino_ = nullptr;
    QToolButton* agregar_ = nullptr;
    TextoLineas* saldo_ = nullptr;
    QString firmaChips_;
    QHBoxLayout* filaBotonesSaldo_ = nullptr;
    QList<QPushButton*> botonesSaldo_;
    QWidget* botonesSaldoW_ = nullptr;
};

} // namespace nuvra

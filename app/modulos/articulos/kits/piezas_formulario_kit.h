#pragma once

#include "core/ui/app_snackbar.h"
#include "core/ui/modelo_lista.h"
#include "models/articulo_lista_item.h"
#include "models/precarga_venta.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QListView;
class QValidator;
class QWidget;

// Lo que comparten el formulario de kits y el de precargas: la búsqueda en el catálogo, la
// lectura de cantidades tecleadas, la edición del artículo en el catálogo, la hoja que elige
// una precarga y la confirmación de quitar un registro de las listas.
namespace nuvra::piezas_kit {

// Los artículos del catálogo, en su orden, cuyo nombre, SKU o SKU de proveedor (en
// minúsculas) contienen la consulta; a lo sumo 12. Una consulta de menos de 2 caracteres no
// busca.
QList<ArticuloListaItem> buscarEnCatalogo(const QList<ArticuloListaItem>& catalogo, const QString& consulta);

// El id de un argumento de ruta (cualquier número, como entero); nada si no está o no es número.
std::optional<qint64> idDeArgumento(const QVariantMap& argumentos, const QString& clave);

// Las opciones de un aviso al pie de la pantalla que dura `ms`.
AppSnackbar::OpcionesBanner avisoAbajo(int ms = 3000);

// Entero sin decimales (2); si no, el decimal más corto (1.5, 0.25).
QString textoCantidad(double cantidad);

// La edición del artículo en el catálogo (la entrada rápida, o `editar` si se da) y luego
// `refrescar` el catálogo del formulario; el artículo ya guardado, o nada al cancelar o si
// algo falló (el fallo se avisa con el título "Artículo").
QCoro::Task<std::optional<ArticuloListaItem>> editarArticuloEnCatalogo(
    ArticuloListaItem articulo, QWidget* contexto,
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(ArticuloListaItem)> editar,
    std::function<QCoro::Task<>()> refrescar);

// La hoja "Usar precarga…": el encabezado, su renglón de ayuda y un renglón por precarga; el
// id de la elegida, o nada al cerrarla.
QCoro::Task<std::optional<qint64>> elegirPrecarga(QList<PrecargaVenta> precargas, QString encabezado,
                                                  QString ayuda, QWidget* contexto);

// Tras 80 ms (para que cierre el menú del renglón), "¿Quitar “nombre”? …"; true solo con
// "Quitar".
QCoro::Task<bool> confirmarQuitar(QString titulo, QString nombre, QWidget* contexto);

} // namespace nuvra::piezas_kit

namespace nuvra {
class AppTextfieldRedondeado;
class TextoEditable;
} // namespace nuvra

namespace nuvra::piezas_kit {

// Un campo redondeado de los formularios atado a su texto del controlador (o de la hoja); con
// más de una línea es un área de ese alto.
AppTextfieldRedondeado* campoFormulario(const QString& nombre, const QString& etiqueta, const QString& pista,
                                        TextoEditable& texto, int lineas = 1, QValidator* filtro = nullptr,
                                        std::function<void(const QString&)> alCambiar = {});

// Un botón que, ocupado, muestra un anillo de progreso en lugar de su icono (o de su texto,
// sin icono) y no se puede pulsar.
class BotonOcupado : public QPushButton {
    Q_OBJECT
public:
    BotonOcupado(const QString& texto, const QIcon& icono, int anillo, QWidget* parent = nullptr);
    void setOcupado(bool ocupado);
    bool ocupado() const { return ocupado_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QString texto_;
    QIcon icono_;
    QWidget* anillo_ = nullptr;
    bool ocupado_ = false;
};

// Un renglón de las listas de kits y precargas y de la hoja que elige una precarga: el icono
// (gris si el registro está oculto), el título, el subtítulo y, si lo lleva, el botón de menú.
struct FilaListaKit {
    QString icono;
    QString titulo;
    QString subtitulo;
    bool oculto = false;
    bool conMenu = false;
};

class ModeloFilasKit : public ModeloLista<FilaListaKit> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const FilaListaKit& fila, int rol) const override;
};

// Pinta los renglones; el toque en el renglón y en su menú llegan a quien arma la lista (Enter
// toca el renglón; la tecla de menú abre el menú).
class DelegadoFilaKit : public QStyledItemDelegate {
public:
    static constexpr int kAlto = 64;
    static constexpr int kBoton = 48;

    DelegadoFilaKit(QObject* padre, std::function<void(int)> alTocar,
                    std::function<void(int, QPoint)> alMenu);

    static QRect boton(const QRect& fila);
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

private:
    std::function<void(int)> alTocar_;
    std::function<void(int, QPoint)> alMenu_;
};

// La vista de una lista de renglones de kit o precarga, con su modelo y delegado.
QListView* crearListaFilasKit(const QString& nombre, std::function<void(int)> alTocar,
                              std::function<void(int, QPoint)> alMenu, QWidget* padre = nullptr);

} // namespace nuvra::piezas_kit

#pragma once

#include "core/ui/miniaturas_remotas.h"
#include "core/ui/modelo_lista.h"
#include "models/crm_models.h"

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace nuvra {

// El subtítulo de un material: "2.0 x $150 · Art #5 · Doc F-1".
QString subtituloMaterialHoja(const CrmServicioMaterial& m);
// "2.0", "1.5": la cantidad como número decimal, los enteros con ".0".
QString cantidadDecimalHoja(double cantidad);

class ModeloEvidenciasHoja : public ModeloLista<CrmEvidencia> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const CrmEvidencia& e, int rol) const override;
};

class ModeloMaterialesHoja : public ModeloLista<CrmServicioMaterial> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const CrmServicioMaterial& m, int rol) const override;
};

// Los mosaicos de las fotos: la foto recortada, su lápiz y el pie. La foto se pide solo al
// pintarse, así las que no se ven no se descargan.
class DelegadoEvidenciasHoja : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAncho = 110;
    static constexpr int kAlto = 148;

    explicit DelegadoEvidenciasHoja(QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kAncho, kAlto}; }

    // Las que ya fallaron (para las pruebas).
    int fallidas() const { return fallidas_; }

private:
    std::unique_ptr<MiniaturasRemotas> fotos_;
    mutable int fallidas_ = 0;
};

// Un renglón de material: descripción, cantidad por precio, importe y su bote.
class DelegadoMaterialesHoja : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoMaterialesHoja(QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override;

    bool habilitado = false;
    std::function<void(int fila)> alEliminar;

    static QRect rectEliminar(const QRect& fila);
};

// Una lista que mide su alto por sus renglones: va dentro de la página que se desplaza.
class ListaAltoContenido : public QListView {
    Q_OBJECT
public:
    explicit ListaAltoContenido(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void ajustar();
};

} // namespace nuvra

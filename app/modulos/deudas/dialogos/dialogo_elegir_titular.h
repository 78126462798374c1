#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/modelo_lista.h"

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <optional>

class QLabel;
class QListView;
class QPushButton;

namespace nuvra {

class AppTextfieldRedondeado;

// Una opción del selector: id, nombre y el texto de abajo.
struct OpcionTitular {
    qint64 id = 0;
    QString nombre;
    QString secundario;
};

class ModeloOpcionesTitular : public ModeloLista<OpcionTitular> {
public:
    using ModeloLista::ModeloLista;
    enum Rol { rolId = Qt::UserRole + 1, rolSecundario };

protected:
    QVariant dato(const OpcionTitular& o, int rol) const override;
};

// Filtra sin cambiar el orden: el nombre en minúsculas contiene la búsqueda (recortada y en
// minúsculas), o el texto de abajo, tal como se dio, la contiene. Vacía: todas.
class FiltroOpcionesTitular : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void ponerBusqueda(const QString& texto);
    static bool coincide(const OpcionTitular& opcion, const QString& consulta);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    QString consulta_;
};

// El selector de titulares (o de cualquier id con nombre): búsqueda, la entrada «nuevo»
// opcional, que contesta -1, y la lista. Nada si se cancela.
class DialogoElegirTitular : public DialogoTarjeta {
    Q_OBJECT
public:
    DialogoElegirTitular(QWidget* ventana, const QString& titulo, QList<OpcionTitular> opciones,
                         std::optional<QString> textoNuevo = {});

    static QCoro::Task<std::optional<qint64>> mostrar(QWidget* contexto, QString titulo,
                                                      QList<OpcionTitular> opciones,
                                                      std::optional<QString> textoNuevo = {});

    AppTextfieldRedondeado* campoBusqueda() const { return busqueda_; }
    QListView* lista() const { return lista_; }
    FiltroOpcionesTitular* filtro() const { return filtro_; }
    QPushButton* botonNuevo() const { return nuevo_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void elegirFila(const QModelIndex& indice);
    void pintarVacio();

    AppTextfieldRedondeado* busqueda_ = nullptr;
    ModeloOpcionesTitular* modelo_ = nullptr;
    FiltroOpcionesTitular* filtro_ = nullptr;
    QListView* lista_ = nullptr;
    QLabel* vacio_ = nullptr;
    QPushButton* nuevo_ = nullptr;
};

} // namespace nuvra

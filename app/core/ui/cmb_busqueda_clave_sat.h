#pragma once

#include "models/clave_sat_item.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QFrame;
class QLineEdit;
class QListView;

namespace nuvra {

class IndicadorCircular;
class ModeloResultadosClaveSat;

enum class TipoBusquedaClaveSat { prodServ, unidad };

// La clave de un texto «clave - descripción» (o «clave — descripción»); el texto entero si
// no trae separador.
QString extraerClaveDeEtiquetaSat(const QString& texto);

// Campo de búsqueda sobre los catálogos grandes del SAT (productos y servicios, unidades)
// con su lista de resultados. Informa al formulario la clave de lo que el usuario escribe o
// elige; lo que el propio campo pone (la etiqueta al elegir o al cargar la clave) no se
// informa como texto escrito. Sin cliente del catálogo es un campo de texto simple.
class CmbBusquedaClaveSat : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 350;
    static constexpr int kCierreListaMs = 220;

    CmbBusquedaClaveSat(TipoBusquedaClaveSat tipo, const QString& claveActual, const QString& titulo,
                        const QString& pista, std::function<void(const QString&)> alCambiar,
                        QWidget* parent = nullptr);

    // El formulario pasa su valor nuevo; solo se aplica si el campo no tiene el foco.
    void setClaveActual(const QString& clave);

    QLineEdit* campo() const { return txtBusqueda_; }
    QListView* lista() const { return lista_; }
    bool listaVisible() const { return listaVisible_; }
    bool ocupado() const { return ocupado_; }
    const QList<ClaveSatItem>& resultados() const;

    static QString etiquetaConGuion(const ClaveSatItem& item);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void aplicarClaveInicial_(const QString& clave);
    void onTextoCambiado_(const QString& texto);
    void seleccionar_(int fila);
    void mostrarResultados_(QList<ClaveSatItem> items);
    void ponerOcupado_(bool ocupado);
    void pintarLista_();
    bool teclaEnLista_(int tecla);
    [[nodiscard]] QCoro::Task<> buscar_(QString texto);
    [[nodiscard]] QCoro::Task<> resolver_(QString clave, quint64 vuelta);

    TipoBusquedaClaveSat tipo_;
    QString claveActual_;
    std::function<void(const QString&)> alCambiar_;
    QLineEdit* txtBusqueda_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    QFrame* panel_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloResultadosClaveSat* modelo_ = nullptr;
    QTimer espera_;
    bool ocupado_ = false;
    bool listaVisible_ = false;
    quint64 vueltaResolucion_ = 0;
};

} // namespace nuvra
